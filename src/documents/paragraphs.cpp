/*
 * Turns a page's text into paragraphs, either by trusting its breaks or by rejoining lines that
 * were wrapped. Rejoining first measures how long a full line is on this page, then starts a
 * paragraph wherever the previous line, the paragraph so far or the new line shows a break. White
 * space is collapsed beforehand, so a line of blanks counts as empty.
 */
#include "documents/paragraphs.h"

#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"

namespace quelmor::documents {
namespace {

constexpr size_t kFewestHeadingLetters = 3;
constexpr size_t kLongestHeadingBytes = 80;

std::string collapsed(std::string_view text) {
  return text::join(text::words(text), " ");
}

// In characters: the 90th percentile of the lines that do not stand alone.
size_t typical_length(const std::vector<std::string>& lines) {
  std::vector<size_t> lengths;
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool has_neighbour =
        (i > 0 && !lines[i - 1].empty()) || (i + 1 < lines.size() && !lines[i + 1].empty());
    // Lines standing alone, as titles often do, would distort the measure of a wrapped line.
    if (!lines[i].empty() && has_neighbour) lengths.push_back(text::count_chars(lines[i]));
  }
  if (lengths.empty()) return 0;
  std::ranges::sort(lengths);
  // With 10 lengths the index is 9 * 9 / 10 = 8, the ninth shortest, so a single overlong line
  // does not set the measure.
  return lengths[(lengths.size() - 1) * 9 / 10];
}

bool is_short(std::string_view line, size_t typical) {
  // Under three quarters of the typical length: if that is 80, a line of 59 characters is short
  // and one of 60 is not. With a typical length of 0 no line is short.
  return text::count_chars(line) * 4 < typical * 3;
}

bool ends_sentence(std::string_view paragraph) {
  const auto is_closing_mark = [](char32_t c) { return lists::contains(std::u32string_view(U"\"')’”"), c); };
  return text::ends_with(text::trim_end(paragraph, is_closing_mark),
                         [](char32_t c) { return lists::contains(std::u32string_view(U".!?:;"), c); });
}

void continue_with(std::string& paragraph, std::string_view line) {
  // "agree-" and "ment" become "agreement", while "Anglo-" before "American" keeps its hyphen and
  // gets a blank.
  if (paragraph.ends_with('-') && text::starts_with(line, text::is_lower)) {
    paragraph.pop_back();
  } else {
    paragraph += ' ';
  }
  paragraph += line;
}

}

std::vector<std::string> units(std::string_view page) {
  auto parts = lists::map(text::split(page, text::contains(page, "\n\n") ? "\n\n" : "\n"), collapsed);
  std::erase(parts, "");
  return parts;
}

std::vector<std::string> reflow(std::string_view page) {
  const auto lines = lists::map(text::lines(page), collapsed);
  const size_t typical = typical_length(lines);

  std::vector<std::string> paragraphs;
  for (std::string_view previous; const std::string& line : lines) {
    const std::string_view before = std::exchange(previous, line);
    if (line.empty()) continue;
    // The test for an empty `before` must stay first: it holds for the first line with text, when
    // `paragraphs` has no back() to look at.
    if (before.empty() || is_short(before, typical) || ends_sentence(paragraphs.back()) || is_heading(line) ||
        is_heading(paragraphs.back()) || starts_list_item(line)) {
      paragraphs.push_back(line);
    } else {
      continue_with(paragraphs.back(), line);
    }
  }
  return paragraphs;
}

bool is_heading(std::string_view text) {
  if (text.size() > kLongestHeadingBytes) return false;
  // Digits and marks are ignored, so "3. SCOPE" is a heading, but "A.1" has too few letters.
  const std::string letters = text::only(text, text::is_letter);
  return text::count_chars(letters) >= kFewestHeadingLetters && text::all_chars(letters, text::is_upper);
}

bool starts_list_item(std::string_view line) {
  // The white space at the end keeps "3.5 million" from passing for an item, and the limit of two
  // digits does the same for "2024. ".
  static const Regex kMarker(R"(^(?:[•·▪◦\-–*.]|\d{1,2}(?:\.\d{1,2})*[.)]|\([a-z0-9]{1,3}\))\s)");
  return kMarker.is_match(line);
}

}
