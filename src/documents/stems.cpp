/*
 * Cuts text into words at every character that is not alphanumeric and matches their stems against
 * a table of the query's terms, which the constructor fills. `terms_in` goes through a cache keyed
 * by the word as written, while `stems_in` stems every word afresh.
 */
#include "documents/stems.h"

#include <libstemmer.h>

#include "base/bytes.h"
#include "base/text.h"

namespace quelmor::documents {

StemMatcher::StemMatcher(std::span<const std::string> terms) : stemmer_(sb_stemmer_new("english", "UTF_8")) {
  if (!stemmer_) throw std::bad_alloc();
  for (size_t term = 0; term < terms.size(); ++term) {
    // Terms with one stem share an entry: "contract" at 0 and "contracts" at 1 give {0, 1}, so a
    // text word of either form finds both.
    terms_by_stem_[std::string(stem(terms[term]))].push_back(term);
  }
}

TermSet StemMatcher::terms_in(std::string_view text) {
  TermSet found;
  for (std::string_view word : text::words(text, [](char32_t c) { return !text::is_alnum(c); })) {
    for (const size_t term : terms_of(word)) found.insert(term);
  }
  return found;
}

std::vector<std::string> StemMatcher::stems_in(std::string_view text) {
  std::vector<std::string> stems;
  for (std::string_view word : text::words(text, [](char32_t c) { return !text::is_alnum(c); })) {
    stems.push_back(stem_of(word));
  }
  std::ranges::sort(stems);
  stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
  return stems;
}

const StemMatcher::Terms& StemMatcher::terms_of(std::string_view word) {
  auto known = terms_by_word_.find(word);
  if (known == terms_by_word_.end()) {
    const auto same_stem = terms_by_stem_.find(stem(text::lower(word)));
    // A word that matches no term is remembered too, with an empty list.
    known =
        terms_by_word_.emplace(word, same_stem == terms_by_stem_.end() ? Terms() : same_stem->second).first;
  }
  return known->second;
}

std::string_view StemMatcher::stem(std::string_view word) {
  const auto* stemmed = sb_stemmer_stem(stemmer_.get(), bytes_of(word).data(), static_cast<int>(word.size()));
  if (!stemmed) throw std::bad_alloc();
  return chars_of({stemmed, static_cast<size_t>(sb_stemmer_length(stemmer_.get()))});
}

}
