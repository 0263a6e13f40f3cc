// Matching a query's terms against a text by their English stems.
#pragma once

#include <boost/container/small_vector.hpp>

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/scope.h"
#include "base/text.h"
#include "dict/key_index.h"

struct sb_stemmer;
extern "C" void sb_stemmer_delete(sb_stemmer*);

namespace quelmor::documents {

// For each term of a query, whether something matched it. A set of up to 64 terms, as a query's nearly always
// is, is kept without an allocation: a search makes one for each passage that holds any of its terms.
class TermSet {
 public:
  void insert(size_t term) {
    if (term / kBits >= bits_.size()) bits_.resize(term / kBits + 1);
    bits_[term / kBits] |= uint64_t{1} << term % kBits;
  }
  void merge(const TermSet& other) {
    if (other.bits_.size() > bits_.size()) bits_.resize(other.bits_.size());
    for (size_t word = 0; word < other.bits_.size(); ++word) bits_[word] |= other.bits_[word];
  }
  bool contains(size_t term) const {
    return term / kBits < bits_.size() && (bits_[term / kBits] >> term % kBits & 1) != 0;
  }
  size_t size() const {
    size_t count = 0;
    for (const uint64_t word : bits_) count += std::popcount(word);
    return count;
  }
  double share_of(size_t terms) const { return terms == 0 ? 0 : static_cast<double>(size()) / terms; }

 private:
  static constexpr size_t kBits = 64;
  boost::container::small_vector<uint64_t, 1> bits_;
};

// One thread uses it at a time. Its cost grows with the words of the texts, not with the number of terms,
// and it remembers each word that it has seen, so that a word met again is not stemmed again.
class StemMatcher {
 public:
  // The terms are in lower case.
  explicit StemMatcher(std::span<const std::string> terms);

  // The terms that share their stem with a word of the text.
  TermSet terms_in(std::string_view text);

  // The stems of the text's words, each once, in no order.
  std::vector<std::string> stems_in(std::string_view text);
  std::string stem_of(std::string_view word) { return std::string(stem(text::lower(word))); }

 private:
  using Terms = std::vector<size_t>;

  // Valid until the next call.
  const Terms& terms_of(std::string_view word);
  // Valid until the next call.
  std::string_view stem(std::string_view word);

  Handle<sb_stemmer, sb_stemmer_delete> stemmer_;
  dict::KeyMap<Terms> terms_by_stem_;
  dict::KeyMap<Terms> terms_by_word_;  // by the word as written
};

}
