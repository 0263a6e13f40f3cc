// The full-text index's own functions, for the modules of this folder.
#pragma once

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace quelmor::db {

struct PassageTerms {
  struct Head {
    // A BM25 score of the passage's text for the phrases, divided by the score that a passage of the average
    // length holding each phrase once would have. Rare phrases weigh more, and a phrase held more often
    // counts more, with diminishing returns; a long passage counts less.
    double words = 0;
    uint64_t shares = 0;  // the number of `shares`
  } head;
  // Given with the query's first row alone: for each phrase, the share of that ideal that its rarity makes.
  std::vector<double> shares;
  boost::container::small_vector<uint16_t, 8> terms;  // the phrases that it holds, ascending

  void write(std::string& bytes) const;
  static PassageTerms read(std::string_view bytes);
};

// Adds passage_terms(index, first) to the connection: for the row at hand and the query's phrases from the
// first on, counted from that one, a `PassageTerms` as bytes. So one query tells which of many words each
// passage has, and how well it answers them.
//
// And the tokenizer "snowball", which passes the tokens of the tokenizer that its first argument names (with
// the arguments after it) on as their English stems, by the Snowball algorithm.
void add_search_function(sqlite3* handle);

}
