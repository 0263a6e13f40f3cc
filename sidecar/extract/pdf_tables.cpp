// A table is several levels of short lines, side by side in the same columns. Whatever is less
// clear than that stays in reading order.
#include <algorithm>
#include <map>

#include "base/regex.h"
#include "extract/pdf_page.h"

namespace quelmor::service {
namespace {

constexpr size_t kMinRows = 3;
constexpr size_t kWordsOfProse = 5;  // a line, on average
// In line heights:
constexpr double kWidestRowGap = 2.2;
constexpr double kWrappedLineGap = 0.35;

// The lines at one height, from left to right.
using Level = std::vector<const Line*>;

struct Column {
  double left, right;
};

bool has_digit(const Line* line) {
  return line->text.find_first_of("0123456789") != std::string::npos;
}

// In line heights.
double gap_between(const Level& above, const Level& below) {
  return (below.front()->top - above.front()->bottom) / below.front()->height();
}

// Without running text and list markers, which also stand side by side.
std::vector<const Line*> possible_cells(std::span<const Line> lines) {
  static const Regex kMarker(R"(^(?:[^\p{L}\p{N}#–—-]|\(?\w{1,3}\)|(?:\w{1,3}\.)+)$)");
  std::map<size_t, std::pair<size_t, size_t>> blocks;  // lines and words
  for (const Line& line : lines) {
    ++blocks[line.block].first;
    blocks[line.block].second += line.words;
  }
  std::vector<const Line*> cells;
  for (const Line& line : lines) {
    const auto [count, words] = blocks[line.block];
    const bool prose = words >= kWordsOfProse * std::max<size_t>(count, 2);
    if (line.upright && line.height() > 0 && !prose && !kMarker.is_match(line.text)) cells.push_back(&line);
  }
  return cells;
}

std::vector<Level> levels_of(std::vector<const Line*> cells) {
  std::ranges::stable_sort(cells, {}, &Line::top);
  std::vector<Level> levels;
  for (const Line* cell : cells) {
    if (levels.empty() || cell->top > levels.back().front()->top + 0.4 * cell->height()) {
      levels.emplace_back();
    }
    levels.back().push_back(cell);
  }
  for (Level& level : levels) std::ranges::stable_sort(level, {}, &Line::left);
  return levels;
}

// Taken from the fullest levels, of which there have to be two.
std::vector<Column> columns_of(std::span<const Level> levels) {
  const size_t count = std::ranges::max_element(levels, {}, &Level::size)->size();
  if (std::ranges::count(levels, count, &Level::size) < 2) return {};
  std::vector<Column> columns;
  for (const Level& level : levels) {
    for (size_t i = 0; level.size() == count && i < count; ++i) {
      if (i == columns.size()) columns.push_back({level[i]->left, level[i]->right});
      columns[i] = {std::min(columns[i].left, level[i]->left), std::max(columns[i].right, level[i]->right)};
    }
  }
  const auto overlap = [](Column a, Column b) { return a.right > b.left; };
  if (std::ranges::adjacent_find(columns, overlap) != columns.end()) return {};
  return columns;
}

size_t column_of(const Line& cell, const std::vector<Column>& columns) {
  const auto overlap = [&](Column c) { return std::min(c.right, cell.right) - std::max(c.left, cell.left); };
  return static_cast<size_t>(std::ranges::max_element(columns, {}, overlap) - columns.begin());
}

// Two addresses or signatures side by side are no table; a list of amounts is.
bool reads_across(std::span<const Level> levels, size_t columns) {
  const auto rows =
      static_cast<size_t>(std::ranges::count_if(levels, [](const Level& l) { return l.size() > 1; }));
  if (rows < kMinRows) return false;
  if (columns > 2) return true;
  const auto pairs = static_cast<size_t>(std::ranges::count_if(levels, [](const Level& l) {
    return l.size() == 2 &&
           (l[0]->text.ends_with(':') != l[1]->text.ends_with(':') || (has_digit(l[1]) && l[1]->words <= 3));
  }));
  return pairs + 1 >= rows;
}

PageTable assemble(std::span<const Level> levels, const std::vector<Column>& columns) {
  PageTable table;
  bool row_is_full = false, in_header = true;
  for (const Level& level : levels) {
    const bool full = level.size() * 2 > columns.size();
    const bool close = !table.rows.empty() && gap_between(*(&level - 1), level) < kWrappedLineGap;
    const bool wraps_header =
        in_header && level.size() < columns.size() && std::ranges::none_of(level, has_digit);
    if (!close || (full && row_is_full && !wraps_header)) {
      in_header = table.rows.empty();
      row_is_full = false;
      table.rows.emplace_back();
    }
    row_is_full |= full;
    for (const Line* cell : level) table.rows.back().add(column_of(*cell, columns), cell->text);
    table.lines.insert(table.lines.end(), level.begin(), level.end());
  }
  return table;
}

// The levels from one with several cells to the last such, or to the lines that wrap from it.
std::span<const Level> stretch_at(std::span<const Level> rest) {
  size_t end = 1;
  for (size_t i = 1; i < rest.size() && i <= end + 1; ++i) {
    const double gap = gap_between(rest[i - 1], rest[i]);
    if (gap > kWidestRowGap) break;
    if (rest[i].size() > 1 || (i == end && gap < kWrappedLineGap)) end = i + 1;
  }
  return rest.first(end);
}

}

std::vector<PageTable> find_tables(std::span<const Line> lines) {
  const std::vector<Level> levels = levels_of(possible_cells(lines));
  std::vector<PageTable> tables;
  for (std::span rest(levels); !rest.empty();) {
    const auto stretch = rest.front().size() > 1 ? stretch_at(rest) : rest.first(1);
    const std::vector<Column> columns = columns_of(stretch);
    if (columns.size() > 1 && reads_across(stretch, columns.size())) {
      tables.push_back(assemble(stretch, columns));
    }
    rest = rest.subspan(stretch.size());
  }
  return tables;
}

}
