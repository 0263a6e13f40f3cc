// A table is several levels of short lines, side by side in the same columns. Whatever is less
// clear than that stays in reading order.
#include <algorithm>
#include <map>
#include <ranges>
#include <set>

#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"
#include "extract/pdf_page.h"

namespace quelmor::sidecar {
namespace {

constexpr size_t kMinRows = 3;
constexpr size_t kMaxLoneLines = 4;  // between two rows: wrapped cells and subheadings
constexpr size_t kWordsOfProse = 5;  // a line, on average
// In line heights:
constexpr double kWidestRowGap = 2.2;
constexpr double kWrappedLineGap = 0.35;

// The lines at one height, from left to right.
using Level = std::vector<const Line*>;

struct Column {
  double left, right;

  double overlap(const Line& cell) const { return std::min(right, cell.right) - std::max(left, cell.left); }
  Column with(const Line& cell) const { return {std::min(left, cell.left), std::max(right, cell.right)}; }
};

Column extent_of(const std::vector<Column>& columns) {
  return {std::ranges::min(columns, {}, &Column::left).left,
          std::ranges::max(columns, {}, &Column::right).right};
}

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

// The greatest number of cells that two levels have.
size_t usual_width(std::span<const Level> levels) {
  std::set<size_t> seen;
  size_t width = 0;
  for (const Level& level : levels) {
    if (!seen.insert(level.size()).second) width = std::max(width, level.size());
  }
  return width;
}

// Taken from the fullest levels, and from any cell that stands between those. None when the fullest levels
// do not line up.
std::vector<Column> columns_of(std::span<const Level> levels) {
  const size_t width = usual_width(levels);
  if (width < 2) return {};
  std::vector<const Line*> fullest;
  for (const Level& level : levels) {
    if (level.size() == width) lists::append(fullest, level);
  }
  // Narrow cells first, so that one which runs across two columns does not make them one.
  std::ranges::stable_sort(fullest, {}, [](const Line* cell) { return cell->right - cell->left; });

  std::vector<Column> columns;
  const auto touching = [&](const Line* cell) {
    return columns | std::views::filter([cell](Column column) { return column.overlap(*cell) > 0; });
  };
  for (const Line* cell : fullest) {
    auto touched = touching(cell);
    if (touched.empty()) {
      columns.push_back({cell->left, cell->right});
    } else if (std::ranges::distance(touched) == 1) {
      touched.front() = touched.front().with(*cell);
    }
  }
  if (columns.size() < width || columns.size() > width + width / 3) return {};

  const Column whole = extent_of(columns);
  for (const Line* cell : levels | std::views::join) {
    if (whole.overlap(*cell) > 0 && touching(cell).empty()) columns.push_back({cell->left, cell->right});
  }
  std::ranges::sort(columns, {}, &Column::left);
  return columns;
}

size_t column_of(const Line& cell, const std::vector<Column>& columns) {
  const auto overlap = [&](Column c) { return c.overlap(cell); };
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

// The level that holds most of each row. Those between are lines that wrap inside their cells.
std::vector<const Level*> main_levels(std::span<const Level> levels, size_t columns) {
  const auto is_figure = [](const Line* cell) { return !text::any_char(cell->text, text::is_letter); };
  const auto is_row = [&](const Level& level) {
    return level.size() * 2 > columns || std::ranges::count_if(level, is_figure) > 1;
  };
  std::vector<const Level*> mains{&levels.front()};
  for (const Level& level : levels.subspan(1)) {
    const bool close = gap_between(*(&level - 1), level) < kWrappedLineGap;
    const bool wraps_header =
        mains.size() == 1 && level.size() < columns && std::ranges::none_of(level, has_digit);
    if (!close || (is_row(level) && is_row(*mains.back()) && !wraps_header)) {
      mains.push_back(&level);
    } else if (level.size() > mains.back()->size()) {
      mains.back() = &level;
    }
  }
  return mains;
}

PageTable assemble(std::span<const Level> levels, const std::vector<Column>& columns) {
  const std::vector<const Level*> mains = main_levels(levels, columns.size());
  // Cells wrap downward from their row, unless they are centred on it, which shifts lines by half a line.
  const auto interleave = [](const Level& a, const Level& b) { return gap_between(a, b) < -kWrappedLineGap; };
  const bool centred = std::ranges::adjacent_find(levels, interleave) != levels.end();

  PageTable table{Table(mains.size()), {}};
  const Column whole = extent_of(columns);
  for (size_t row = 0; const Level& level : levels) {
    if (row + 1 < mains.size()) {
      const double above = gap_between(*mains[row], level), below = gap_between(level, *mains[row + 1]);
      const bool apart = &level > mains[row] && gap_between(*(&level - 1), level) >= kWrappedLineGap;
      if (&level == mains[row + 1] || apart || (centred && below < above)) ++row;
    }
    for (const Line* cell : level) {
      if (whole.overlap(*cell) <= 0) continue;
      table.rows[row].add(column_of(*cell, columns), cell->text);
      table.lines.push_back(cell);
    }
  }
  return table;
}

// The levels from one with several cells to the last such, or to the lines that wrap from it.
std::span<const Level> stretch_at(std::span<const Level> rest) {
  size_t end = 1;
  for (size_t i = 1; i < rest.size() && i <= end + kMaxLoneLines; ++i) {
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
