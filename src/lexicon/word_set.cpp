/*
 * Cuts a list into entries and keeps them in a hash set, whose lookup compares exact bytes and
 * does not fold case.
 */
#include "lexicon/word_set.h"

#include <boost/unordered/unordered_flat_set.hpp>

#include "base/text.h"

namespace quelmor::lexicon {

std::vector<std::string_view> entries_of(std::string_view list) {
  auto entries = text::lines(list);
  std::erase_if(entries, [](std::string_view line) { return line.empty() || line.starts_with('#'); });
  return entries;
}

// A struct rather than an alias, so that the header can declare it without including Boost.
struct WordSet::Words : boost::unordered_flat_set<std::string_view> {
  using unordered_flat_set::unordered_flat_set;
};

WordSet::WordSet(std::string_view list) {
  const auto entries = entries_of(list);
  words_ = std::make_shared<Words>(entries.begin(), entries.end(), entries.size());
}

bool WordSet::contains(std::string_view word) const {
  return words_->contains(word);
}

}
