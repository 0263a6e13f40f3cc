// The full-text index's own functions, for the modules of this folder.
#pragma once

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace quelmor::db {

// The BM25 of a passage's text for a query's phrases, divided by the score that a passage of the average
// length holding each phrase once would have. Rare phrases weigh more, and a phrase held more often counts
// more, with diminishing returns; a long passage counts less.
struct Bm25 {
  std::vector<double> rarity;  // the inverse document frequency of each phrase
  double ideal = 0;            // their sum: the score of an average passage that holds each once
  double average_length = 1;   // in tokens, over the whole index

  // `times[i]` of the phrase `phrases[i]`, in a passage of `length` tokens.
  double share(std::span<const uint16_t> phrases, std::span<const uint16_t> times, uint32_t length) const;
};

struct PassageTerms {
  struct Head {
    double average_length = 1;
    uint64_t rarities = 0;  // the number of `rarity`
  } head;
  // Given with the query's first row alone: for each phrase, its inverse document frequency.
  std::vector<double> rarity;
  boost::container::small_vector<uint16_t, 8> terms;  // the phrases that it holds, ascending
  boost::container::small_vector<uint16_t, 8> times;  // how often it holds each of them

  void write(std::string& bytes) const;
  static PassageTerms read(std::string_view bytes);
};

// The number of tokens in the text of a row of the index, from its row of the index's table of sizes.
uint32_t text_length_of(std::string_view sizes);

// Adds passage_terms(index, first) to the connection: for the row at hand and the query's phrases from the
// first on, counted from that one, a `PassageTerms` as bytes. So one query tells which of many words each
// passage has and how often; with the passage's length, which the caller keeps, that gives its `Bm25`. The
// length is not read here: looking each row's up in the index's table of sizes took nearly a third of
// matching a query that finds most of a large workspace.
//
// And the tokenizer "snowball", which passes the tokens of the tokenizer that its first argument names (with
// the arguments after it) on as their English stems, by the Snowball algorithm.
void add_search_function(sqlite3* handle);

}
