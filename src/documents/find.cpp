/*
 * Scores a workspace's documents for a query and returns the best with the passages that earned
 * them their place. Passages close in meaning and passages with matching words are first gathered
 * into one tally per document; then each document's name adds its terms, and the sum is weighed.
 * Tallies point into `close` and `matches`, so both must stay unchanged until the passages have
 * been fetched.
 */
#include "documents/find.h"

#include <boost/unordered/unordered_flat_map.hpp>

#include "db/chunk.h"
#include "db/document.h"

namespace quelmor::documents {
namespace {

// What the passages of one document have for a query.
struct Tally {
  void add(const Close& close) {
    if (!closest || close.z > closest->z) closest = &close;
  }

  void add(const WordMatch& match) {
    terms.merge(match.terms);
    // Equal word scores go to the lower chunk id, so the choice does not hang on the order in
    // which matches arrive.
    if (!wordiest || match.words > wordiest->words ||
        (match.words == wordiest->words && match.passage->chunk_id < wordiest->passage->chunk_id)) {
      wordiest = &match;
    }
  }

  // The best passage's words, and those of its other passages and its name as if that passage held each
  // once more: a document whose parts answer the question between them is found.
  double words(const WordMatches& matches) const {
    // Without a matching passage, the terms can only have come from the name.
    if (!wordiest) return matches.weight_of(terms, {});
    return wordiest->words + matches.weight_of(terms, wordiest->terms);
  }

  std::vector<std::string> best_passages() const {
    std::vector<std::string> ids;
    if (closest) ids.push_back(closest->chunk_id);
    // A passage that is best in both ways is listed once.
    if (wordiest && (!closest || closest->chunk_id != wordiest->passage->chunk_id)) {
      ids.push_back(wordiest->passage->chunk_id);
    }
    return ids;
  }

  const Close* closest = nullptr;
  const WordMatch* wordiest = nullptr;
  TermSet terms;
};

}

std::vector<Found> find_documents(db::Connection& conn, db::Id workspace_id, std::string_view query,
                                  const std::optional<Meaning>& meaning, size_t limit) {
  const auto terms = search_terms(conn, workspace_id, query);
  ClosePassages closeness(conn, workspace_id, meaning);
  const auto matches = word_matches(conn, workspace_id, terms);
  const auto close = closeness.get();
  boost::unordered_flat_map<std::string, Tally> tallies;
  for (const Close& passage : close) tallies[passage.document_id].add(passage);
  for (const WordMatch& passage : matches.passages) tallies[passage.passage->document_id].add(passage);

  const Weights weighed = weights(terms);
  StemMatcher matcher(terms);
  struct Candidate {
    const std::string* document_id;
    double score;
    bool name_match;
  };
  std::vector<Candidate> candidates;
  for (const auto& [id, name] : db::document::names(conn, workspace_id)) {
    // Makes an empty tally for a document without a matching passage, so that its name alone can
    // still bring it in.
    Tally& tally = tallies[id];
    const TermSet in_name = matcher.terms_in(name);
    // Must come before `words`, which counts the name's terms along with those of the passages.
    tally.terms.merge(in_name);
    Evidence evidence{.words = tally.words(matches)};
    if (tally.closest) evidence.z = tally.closest->z;
    if (evidence.suffices()) candidates.push_back({&id, evidence.score(weighed), in_name.size() > 0});
  }
  // Stable, so documents with equal scores keep the order in which `names` lists them.
  std::ranges::stable_sort(candidates, std::greater(), &Candidate::score);
  if (candidates.size() > limit) candidates.resize(limit);

  // Only the documents found are read.
  std::vector<Found> found;
  for (const Candidate& candidate : candidates) {
    // A document that can no longer be read is dropped and not replaced, so fewer than `limit` may
    // come back.
    if (auto document = db::document::get(conn, workspace_id, *candidate.document_id)) {
      found.push_back({std::move(*document), candidate.score, {}, candidate.name_match});
    }
  }
  for (Found& hit : found) {
    for (Chunk& chunk : db::chunk::get_many(conn, workspace_id, tallies[hit.document.id].best_passages())) {
      hit.passages.push_back({std::move(chunk.id), chunk.page, std::move(chunk.text_real)});
    }
  }
  return found;
}

}
