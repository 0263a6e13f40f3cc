/*
 * Folds, shortens and wraps text for a page that is laid out by counting characters. The functions
 * share no state, and widths count characters rather than bytes, so an accented letter counts as
 * one.
 */
#include "audit/fit_text.h"

#include "base/text.h"

namespace quelmor::audit::exports {

std::string latin(std::string_view text) {
  constexpr std::pair<std::u32string_view, std::string_view> kFolds[] = {
      {U"ÀÁÂÃÄÅ", "A"}, {U"Ç", "C"},    {U"ÈÉÊË", "E"},   {U"ÌÍÎÏ", "I"}, {U"Ñ", "N"},
      {U"ÒÓÔÕÖØ", "O"}, {U"ÙÚÛÜ", "U"}, {U"àáâãäå", "a"}, {U"ç", "c"},    {U"èéêë", "e"},
      {U"ìíîï", "i"},   {U"ñ", "n"},    {U"òóôõöø", "o"}, {U"ùúûü", "u"}, {U"ß", "ss"},
      {U"–—", "-"},     {U"‘’", "'"},   {U"“”", "\""},    {U"…", "..."}};
  std::string folded;
  for (text::Char c : text::Chars(text)) {
    if (c.value < 0x80) {
      folded += static_cast<char>(c.value);
      continue;
    }
    // A row's left side is a set of characters that share one replacement. Some replacements are
    // longer than one character, so the result can have more characters than the text.
    const auto fold = std::ranges::find_if(
        kFolds, [&](const auto& row) { return row.first.find(c.value) != row.first.npos; });
    folded += fold == std::end(kFolds) ? "?" : fold->second;
  }
  return folded;
}

// The ellipsis counts towards the width: "abcdefg" at width 5 becomes "abcd…". The width must be
// at least 1, since width - 1 is unsigned.
std::string clip(std::string_view text, size_t width) {
  return text::count_chars(text) <= width ? std::string(text)
                                          : text::concat(text::first_chars(text, width - 1), "…");
}

std::vector<std::string> wrap(std::string_view text, size_t width) {
  // Starting with one empty line gives even an empty text its line, and lets the first word in
  // whatever its length. At width 9, "one two three" becomes "one two" and "three", as 7 + 1 + 5
  // exceeds 9.
  std::vector<std::string> lines(1);
  for (std::string_view word : text::words(text)) {
    if (lines.back().empty()) {
      lines.back() = word;
    } else if (text::count_chars(lines.back()) + 1 + text::count_chars(word) <= width) {
      lines.back().append(" ").append(word);
    } else {
      lines.emplace_back(word);
    }
  }
  return lines;
}

}
