// The passages of documents, and the full-text search over them.
#pragma once

#include <boost/container/small_vector.hpp>

#include "base/step_budget.h"
#include "db/connection.h"
#include "models/document.h"

namespace quelmor::db::chunk {

// Of the reading of that generation (see `document::begin_reading`); a document's first reading is 0.
void insert(Connection& conn, const Chunk& chunk, int64_t generation = 0);

// Of the documents' current readings (see `document::begin_reading`). In the document's order.
std::vector<Chunk> list_for_document(Connection& conn, Id workspace_id, Id document_id);
std::vector<Chunk> first_of_document(Connection& conn, Id workspace_id, Id document_id, uint32_t limit);
// In the order of the ids; an unknown id is skipped.
std::vector<Chunk> get_many(Connection& conn, Id workspace_id, std::span<const std::string> ids);
uint32_t count(Connection& conn, Id workspace_id);
// The real texts of up to `limit` of the workspace's passages, in no particular order.
std::vector<std::string> some_texts(Connection& conn, Id workspace_id, uint32_t limit);

// The passages go with their words in the index, their vectors and the cache of vectors, in one
// transaction that takes each word out of the index at once: for a few passages, or none.
void delete_for_document(Connection& conn, Id workspace_id, Id document_id);
void delete_for_workspace(Connection& conn, Id workspace_id);

// The same for a step's worth of them, the first in the document's order; returns how many went. When
// they are a large share of the vault's passages, their words are only marked deleted in the index, and
// it owes a merge that rewrites it without them: taking each word out at once would cost more the larger
// the index.
size_t delete_some_for_document(Connection& conn, Id workspace_id, Id document_id);
size_t delete_some_for_workspace(Connection& conn, Id workspace_id);
// The same for the document's passages of neither its current reading nor the one being stored.
size_t delete_some_left_over(Connection& conn, Id workspace_id, Id document_id);

// True while the index, or one that it replaced, may hold words of deleted passages, or while a merge of its
// pieces is owed (see `owe_merge_if_in_pieces`).
bool index_owes_merge(Connection& conn);

// True when the index is in more pieces than a few, as it is after many passages were added a document at a
// time. A search looks each of its words up in every piece: merged into one, the words of a long question
// are found in about half the time.
bool index_in_pieces(Connection& conn);
// Records a merge owed (see `merge_index_some`) when the index is in pieces; true when one is owed, for that
// or for deleted passages' words.
bool owe_merge_if_in_pieces(Connection& conn);
// Merges the index a step at a time, each step one transaction, or, where few passages are left, builds it
// anew from them and clears the old one a step at a time; true once it owes nothing.
bool merge_index_some(Connection& conn, const StepBudget& budget = {});

// The words of a question that are worth searching for: in lower case, sorted, each once.
std::vector<std::string> query_terms(std::string_view question);

struct Hit {
  std::string chunk_id;
  std::string document_id;
};
BOOST_DESCRIBE_STRUCT(Hit, (), (chunk_id, document_id))

// Every passage that holds a term of the question in any form of its stem, in no order.
std::vector<Hit> holding(Connection& conn, Id workspace_id, std::string_view question);

struct Match {
  std::shared_ptr<const Hit> passage;  // shared, so that a search that finds most passages copies no ids
  boost::container::small_vector<uint16_t, 8> terms;  // the places in the list of those it holds, ascending
  // Its BM25 score for the terms, as a share of what a passage of the average length that holds each term
  // once would score: above 1 for one that holds them more often or is shorter.
  double words = 0;
};

struct Matches {
  std::vector<Match> passages;  // in no order
  // For each term, its share of that ideal: the rarer among the vault's passages, the larger. Empty when no
  // passage matched.
  std::vector<double> rarity;
};

// Whether any passage of the workspace holds the term in any form of its stem. Costs a look-up or two.
bool holds(Connection& conn, Id workspace_id, std::string_view term);

// Every passage of the workspace that holds any of the terms in any form of its stem, from one query that
// reads only that workspace's part of the index.
Matches matching(Connection& conn, Id workspace_id, std::span<const std::string> terms);

}
