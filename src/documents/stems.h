// Matching a query's terms against a text by their English stems.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/scope.h"
#include "dict/key_index.h"

struct sb_stemmer;
extern "C" void sb_stemmer_delete(sb_stemmer*);

namespace quelmor::documents {

// For each term of a query, whether something matched it.
class TermSet {
 public:
  void insert(size_t term) {
    if (term >= matched_.size()) matched_.resize(term + 1);
    matched_[term] = true;
  }
  void merge(const TermSet& other) {
    for (size_t term = 0; term < other.matched_.size(); ++term) {
      if (other.matched_[term]) insert(term);
    }
  }
  bool contains(size_t term) const { return term < matched_.size() && matched_[term]; }
  size_t size() const { return std::ranges::count(matched_, true); }
  double share_of(size_t terms) const { return terms == 0 ? 0 : static_cast<double>(size()) / terms; }

 private:
  std::vector<bool> matched_;
};

// One thread uses it at a time. Its cost grows with the words of the texts, not with the number of terms,
// and it remembers each word that it has seen, so that a word met again is not stemmed again.
class StemMatcher {
 public:
  // The terms are in lower case.
  explicit StemMatcher(std::span<const std::string> terms);

  // The terms that share their stem with a word of the text.
  TermSet terms_in(std::string_view text);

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
