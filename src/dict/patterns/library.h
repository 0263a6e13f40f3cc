// The regular expressions of data/patterns.txt.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/regex.h"

namespace quelmor::dict::patterns {

// Throws std::out_of_range for a name that the file does not define.
Regex compile(std::string_view name);

template <size_t Size>
struct PatternName {
  constexpr PatternName(const char (&name)[Size]) { std::ranges::copy(name, letters); }
  char letters[Size];
};

// named<"EMAIL">() is compiled when it is first asked for, and then shared by all threads.
template <PatternName Name>
const Regex& named() {
  static const Regex regex = compile(Name.letters);
  return regex;
}

// The text next to a finding, for the patterns that end in "$" or start with "^". Looking no further keeps
// the cost of a finding independent of the length of its text.
inline constexpr size_t kNearbyBytes = 200;
std::string_view text_before(std::string_view text, size_t offset, size_t bytes = kNearbyBytes);
std::string_view text_after(std::string_view text, size_t offset, size_t bytes = kNearbyBytes);

// Group 1 of the first match, as a view into the text.
std::optional<std::string_view> capture(const Regex& pattern, std::string_view text);

}
