// The difference between two texts, word by word: Myers's algorithm, in linear space.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelmor::redline::docx {

// The characters [start, end) of the old text give way to `inserted`; either may be empty.
struct Change {
  size_t start = 0;
  size_t end = 0;
  std::string inserted;

  bool operator==(const Change&) const = default;
};

// The changes, in order, that touch the fewest words. A word is a run of white space or of anything else.
std::vector<Change> word_diff(std::string_view before, std::string_view after);

}
