/*
 * Cuts a file into texts at its "=== " lines, then copies each text without its marks, noting
 * where the marked values land in the copy.
 */
#include "support/marked_letters.h"

#include "base/regex.h"
#include "base/text.h"

namespace quelmor::test {

std::vector<MarkedLetter> read_marked_letters(std::string_view file) {
  static const Regex kMark(R"(\{([A-Z]+) ([^}]*)\})");
  std::vector<MarkedLetter> read;
  const auto pieces = text::split(file, "\n=== ");
  // The separator includes the line end before it, so a heading on the file's very first line
  // falls into the skipped piece.
  for (const std::string_view piece : std::span(pieces).subspan(1)) {
    const size_t line_end = piece.find('\n');
    if (line_end == std::string_view::npos) continue;
    MarkedLetter& letter =
        read.emplace_back(MarkedLetter{std::string(text::trim(piece.substr(0, line_end))), "", {}});
    const std::string_view marked = text::trim(piece.substr(line_end + 1));
    // "Dear {NAME Ann}!" becomes "Dear Ann!" with a NAME mark from 5 to 8. This is then 15, just
    // past the brace, where copying goes on.
    size_t copied = 0;
    for (const auto& mark : kMark.find_all(marked)) {
      letter.text += marked.substr(copied, mark.start - copied);
      const std::string_view value = mark.group(2)->text;
      letter.marks.push_back(
          {letter.text.size(), letter.text.size() + value.size(), std::string(mark.group(1)->text)});
      letter.text += value;
      copied = mark.end;
    }
    letter.text += marked.substr(copied);
  }
  return read;
}

}
