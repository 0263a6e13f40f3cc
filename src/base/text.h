// Everyday work on UTF-8 text. White space, letters and case are Unicode properties, and nothing depends
// on the locale. A returned view points into the text given.
#pragma once

#include <algorithm>
#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace quelmor::text {

bool is_space(char32_t c);    // White_Space
bool is_letter(char32_t c);   // Alphabetic
bool is_numeric(char32_t c);  // a digit, letter number or other number of any script
bool is_alnum(char32_t c);    // either of the last two
bool is_upper(char32_t c);    // Uppercase
bool is_lower(char32_t c);    // Lowercase
bool is_control(char32_t c);  // category Cc

constexpr bool is_ascii_digit(char32_t c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_ascii_letter(char32_t c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
constexpr bool is_ascii_upper(char32_t c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool is_ascii_alnum(char32_t c) {
  return is_ascii_digit(c) || is_ascii_letter(c);
}

// A test for some characters: trim_end(word, one_of<',', '.'>).
template <char32_t... Set>
constexpr bool one_of(char32_t c) {
  return ((c == Set) || ...);
}

bool any_char(std::string_view text, std::predicate<char32_t> auto test) {
  return std::ranges::any_of(Chars(text), test, &Char::value);
}
bool all_chars(std::string_view text, std::predicate<char32_t> auto test) {
  return std::ranges::all_of(Chars(text), test, &Char::value);
}
size_t count_chars(std::string_view text, std::predicate<char32_t> auto test) {
  return std::ranges::count_if(Chars(text), test, &Char::value);
}

// Both are false for an empty text.
bool starts_with(std::string_view text, std::predicate<char32_t> auto test) {
  return !text.empty() && test(char_at(text, 0).value);
}
bool ends_with(std::string_view text, std::predicate<char32_t> auto test) {
  return !text.empty() && test(char_before(text, text.size()).value);
}

// The characters that pass the test, in their order.
std::string only(std::string_view text, std::predicate<char32_t> auto test) {
  std::string kept;
  for (Char c : Chars(text)) {
    if (test(c.value)) append(kept, c.value);
  }
  return kept;
}

// The text with one blank for each character that passes the test, and U+FFFD for whatever is not UTF-8.
std::string blanked(std::string_view text, std::predicate<char32_t> auto test) {
  std::string result;
  result.reserve(text.size());
  for (Char c : Chars(text)) append(result, test(c.value) ? U' ' : c.value);
  return result;
}

bool is_ascii(std::string_view text);

// These cut white space, or the characters that pass another test.
using CharTest = bool (*)(char32_t);
std::string_view trim_start(std::string_view text, CharTest cut = is_space);
std::string_view trim_end(std::string_view text, CharTest cut = is_space);
std::string_view trim(std::string_view text, CharTest cut = is_space);

// The text without whatever is neither letter nor number at its ends.
std::string_view trim_to_alnum(std::string_view text);

inline bool is_blank(std::string_view text) {
  return trim_start(text).empty();
}

// The full case mappings, so the length may change.
std::string lower(std::string_view text);
std::string upper(std::string_view text);

// Only A to Z are touched, as protocols and file extensions want it.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

std::string nfc(std::string_view text);
std::string nfd(std::string_view text);

// True when composing never joins the character to those before it, so that a text cut before it composes
// as the two pieces do.
bool has_nfc_boundary_before(char32_t c);

inline bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Where a view into the text starts.
inline size_t offset_in(std::string_view text, std::string_view view) {
  return static_cast<size_t>(view.data() - text.data());
}

// The stretches between white space, or between the characters that pass another test; none is empty.
std::vector<std::string_view> words(std::string_view text, CharTest separates = is_space);

// Empty pieces are kept: there is always one piece more than there are separators.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

// Lines end in "\n" or "\r\n"; the last one need not.
std::vector<std::string_view> lines(std::string_view text);

template <class Texts>
std::string join(Texts&& texts, std::string_view separator) {
  std::string joined;
  for (std::string_view before; const auto& text : texts) {
    joined.append(std::exchange(before, separator)).append(text);
  }
  return joined;
}

std::string replace_all(std::string_view text, std::string_view part, std::string_view replacement);

// Texts, ASCII characters and numbers in a row: concat("page ", 3, " of ", pages).
template <class... Parts>
std::string concat(const Parts&... parts) {
  std::string result;
  const auto add = [&]<class Part>(const Part& part) {
    if constexpr (std::is_arithmetic_v<Part> && !std::same_as<Part, char>) {
      char digits[32];
      result.append(digits, std::to_chars(digits, std::end(digits), part).ptr);
    } else {
      result += part;
    }
  };
  (add(parts), ...);
  return result;
}

// The whole text as a decimal number that fits the type; no blanks, no plus sign.
template <class Number>
std::optional<Number> to_number(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}
