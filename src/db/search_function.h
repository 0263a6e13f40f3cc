// The full-text index's own functions, for the modules of this folder.
#pragma once

struct sqlite3;

namespace quelmor::db {

// Adds two functions to the connection, each of the row at hand and of the query's phrases from the first on,
// counted from that one:
// - matched_terms(index, first): the numbers of the phrases that it holds, as 16-bit integers in the
// machine's
//   order. So one query tells which of many words each passage has.
// - term_weights(index, first): a BM25 score of its first column for those phrases, divided by the score that
//   a passage of the average length holding each phrase once would have: the `double` that it begins with.
//   Then, for each phrase, the share of that ideal that its rarity makes, as `double`s. Rare phrases weigh
//   more, and a phrase held more often counts more, with diminishing returns; a long passage counts less.
//
// And the tokenizer "snowball", which passes the tokens of the tokenizer that its first argument names (with
// the arguments after it) on as their English stems, by the Snowball algorithm.
void add_search_function(sqlite3* handle);

}
