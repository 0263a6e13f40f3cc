/*
 * Turns one page's lines into text: find_tables claims the lines it can set in rows, and the rest
 * are joined into paragraphs where carries_on allows it.
 */
#include "extract/pdf_page.h"

#include <cmath>
#include <unordered_map>
#include <utility>

#include "base/regex.h"

namespace quelmor::sidecar {
namespace {

// Wide line spacing and column breaks cut a paragraph into blocks, perhaps inside a name.
bool carries_on(const Line& above, const Line& line) {
  if (above.block == line.block) return true;
  static const Regex kSentenceEnd(R"([.!?:;]["'’”)]*$)");
  static const Regex kLowerStart(R"(^\p{Ll})");
  constexpr size_t kWordsOfAFullLine = 6;
  if (above.words < kWordsOfAFullLine || kSentenceEnd.is_match(above.text) ||
      std::abs(above.height() - line.height()) > 0.1 * line.height()) {
    return false;
  }
  const double gap = line.top - above.bottom;
  const bool next_below = gap > 0 && gap < 1.5 * line.height() && line.left < above.left + line.height();
  // A lower-case start joins wherever the line stands, even in the next column. Otherwise, at a
  // height of 10 points, the line must follow within 15, and `above` must end less than 60 short
  // of it.
  return kLowerStart.is_match(line.text) || (next_below && above.right > line.right - 6 * line.height());
}

}

std::string page_text(std::span<const Line> lines) {
  std::vector<PageTable> tables = find_tables(lines);
  // Keyed by address, which works because find_tables points into these same lines.
  std::unordered_map<const Line*, Table*> table_of;
  for (PageTable& table : tables) {
    for (const Line* line : table.lines) table_of[line] = &table.rows;
  }

  Paragraphs page;
  std::string paragraph;
  const Line* above = nullptr;
  for (const Line& line : lines) {
    const auto table = table_of.find(&line);
    if (table != table_of.end() || !above || !carries_on(*above, line)) {
      page.add(std::exchange(paragraph, {}));
    }
    if (table != table_of.end()) {
      // Emptied when taken, so the table's later lines cannot print it again.
      page.add(std::exchange(*table->second, {}));  // whole, at its first cell
    } else {
      paragraph.append(line.text) += '\n';
      above = &line;
    }
  }
  page.add(paragraph);
  return page.text();
}

}
