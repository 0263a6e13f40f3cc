// How well passages answer a query: by its words and, where there are vectors, by its meaning.
#pragma once

#include <future>

#include "db/chunk.h"
#include "documents/stems.h"

namespace quelmor::documents {

// A query as the detection service embedded it.
struct Meaning {
  std::string model;
  std::vector<float> vector;
  float threshold = 0;  // the dot product from which the service calls a passage close
};

struct Close {
  std::string chunk_id;
  std::string document_id;
  double z = 0;  // the standard score of its dot product, among all of the workspace's passages
};

// The passages that are close to the query, in no order: those that stand out from the rest or, in a
// workspace too small to tell, those that reach the service's threshold.
std::vector<Close> close_passages(db::Connection& conn, db::Id workspace_id,
                                  const std::optional<Meaning>& meaning);

// The same, weighed on a thread of its own once the vectors are at hand, so that the caller may search by
// words meanwhile: a large workspace has tens of thousands of vectors to weigh against each query. The
// connection is not used after the constructor returns.
class ClosePassages {
 public:
  ClosePassages(db::Connection& conn, db::Id workspace_id, const std::optional<Meaning>& meaning);
  // Waits for them; once only.
  std::vector<Close> get() { return close_.get(); }

 private:
  std::future<std::vector<Close>> close_;
};

// The terms that a query is searched by (`db::chunk::query_terms`). A long one, such as a pasted letter, is
// searched by its rarest terms among those that the workspace holds: no passage could hold half of all its
// words, and the commonest say least about what it asks.
std::vector<std::string> search_terms(db::Connection& conn, db::Id workspace_id, std::string_view query);

struct WordMatch {
  std::shared_ptr<const db::chunk::Hit> passage;  // shared with the index's notes
  TermSet terms;
  double words = 0;  // how well its words answer the terms (`db::chunk::Match::words`)
};

struct WordMatches {
  std::vector<WordMatch> passages;  // in no order
  std::vector<double> rarity;       // of each term (`db::chunk::Matches::rarity`)

  // What the terms weigh that a text holds beside those of a passage: as much as if the passage held each
  // of them once.
  double weight_of(const TermSet& terms, const TermSet& besides) const;
};

// The passages that hold any of the terms (`db::chunk::query_terms`) in any form of their stems.
WordMatches word_matches(db::Connection& conn, db::Id workspace_id, std::span<const std::string> terms);

struct Weights {
  double meaning;
  double words;
};

// A query of codes and numbers leans on its words.
Weights weights(std::span<const std::string> terms);

// What speaks for a passage or a document.
struct Evidence {
  std::optional<double> z;  // when it is close
  double words = 0;         // as `WordMatch::words`; 0 when it holds none of the terms

  bool suffices() const;
  double score(Weights weights) const;
};

}
