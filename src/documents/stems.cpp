#include "documents/stems.h"

#include <libstemmer.h>

#include "base/bytes.h"
#include "base/text.h"

namespace quelmor::documents {

StemMatcher::StemMatcher(std::span<const std::string> terms) : stemmer_(sb_stemmer_new("english", "UTF_8")) {
  if (!stemmer_) throw std::bad_alloc();
  for (const std::string& term : terms) stems_.emplace_back(stem(term));
}

TermSet StemMatcher::terms_in(std::string_view text) {
  TermSet found;
  for (std::string_view word : text::words(text, [](char32_t c) { return !text::is_alnum(c); })) {
    const std::string_view stemmed = stem(text::lower(word));
    for (size_t term = 0; term < stems_.size(); ++term) {
      if (stems_[term] == stemmed) found.insert(term);
    }
  }
  return found;
}

std::string_view StemMatcher::stem(std::string_view word) {
  const auto* stemmed = sb_stemmer_stem(stemmer_.get(), bytes_of(word).data(), static_cast<int>(word.size()));
  if (!stemmed) throw std::bad_alloc();
  return chars_of({stemmed, static_cast<size_t>(sb_stemmer_length(stemmer_.get()))});
}

}
