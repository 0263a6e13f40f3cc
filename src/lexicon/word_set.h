// The word lists built into the program: one entry a line, "#" opening a comment line.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "embedded/lexicon.h"

namespace quelmor::lexicon {

std::vector<std::string_view> entries_of(std::string_view list);

// Points into the list, which must outlive it.
class WordSet {
 public:
  explicit WordSet(std::string_view list);
  bool contains(std::string_view word) const;

 private:
  struct Words;
  std::shared_ptr<const Words> words_;
};

// Whether a built-in list holds exactly this word: listed<embedded::common_words_txt>("the"). A list is
// parsed when it is first asked.
template <std::string_view (*List)()>
bool listed(std::string_view word) {
  static const WordSet words(List());
  return words.contains(word);
}

}
