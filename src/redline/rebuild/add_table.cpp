#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"
#include "redline/rebuild/block_text.h"
#include "redline/rebuild/tables.h"

namespace quelmor::redline::rebuild {
namespace {

constexpr size_t kRuledFromPercentFull = 85;
constexpr ptrdiff_t kLeastPlainHeaderRows = 3;
// Points between two left edges that are one.
constexpr float kSameEdge = 2;

// A cell's share of one line.
struct Entry {
  const Line* line;
  Segment segment;
};

struct Row {
  std::vector<std::vector<Entry>> cells;
  bool bold = true;
  bool signature = false;
  const Line* top = nullptr;  // its highest line
};

// Each column, up to the next. The last one reaches the table's own right edge, which may lie beyond where
// most lines end: cut there, its words would not fit.
std::vector<Extent> columns_of(const FoundTable& table, const Body& body) {
  float right = body.width.high;
  for (const Line& line : table.lines) right = std::fmax(right, line.right);
  std::vector<Extent> columns;
  for (const float start : table.starts) {
    if (!columns.empty()) columns.back().high = start;
    columns.push_back({start, right});
  }
  return columns;
}

// Where each column's text stands, if any line has text in all of them.
std::vector<Extent> bounds_of(const FoundTable& table, const Body& body) {
  std::vector<Extent> bounds;
  for (const Line& line : table.lines) {
    const std::vector<Segment> segments = line.segments();
    if (segments.size() != table.starts.size()) continue;
    bounds.resize(segments.size());
    for (size_t k = 0; k < segments.size(); ++k) bounds[k].take(segments[k].ink);
  }
  return bounds.empty() ? columns_of(table, body) : bounds;
}

size_t best_column(Extent ink, std::span<const Extent> bounds) {
  const auto fit = [&](const Extent& bound) {
    const float overlap = std::fmin(ink.high, bound.high) - std::fmax(ink.low, bound.low);
    return std::pair(std::fmax(overlap, 0.0f), -std::abs(bound.middle() - ink.middle()));
  };
  size_t best = 0;
  for (size_t k = 1; k < bounds.size(); ++k) {
    if (fit(bounds[k]) >= fit(bounds[best])) best = k;
  }
  return best;
}

// Of its size, how far a line of one segment may lie from a row's first line to be part of that row.
constexpr float kRowReach = 1.25f;
// Of its size, how far a line of several may: the rows of a table stand further apart.
constexpr float kHalfRowReach = 0.75f;

// The lines of each row, from the top: a line of one segment belongs to the row whose first line is
// nearest, above or below it, as a cell's two lines stand round a row's one; alone, it is a row of its own.
std::vector<std::vector<const Line*>> lines_of_rows(const FoundTable& table) {
  std::vector<const Line*> lines = lists::map(table.lines, [](const Line& line) { return &line; });
  std::ranges::stable_sort(lines, Descending(), &Line::y);
  const auto nearest = [&](const Line& line, const std::vector<const Line*>& firsts) {
    const auto distance = [&](const Line* first) { return std::abs(first->y - line.y); };
    const auto found = std::ranges::min_element(firsts, {}, distance);
    return found != firsts.end() && distance(*found) <= kRowReach * line.size ? *found : nullptr;
  };

  // A line of several cells half a line from a row's line, none of them over one of its cells, holds the
  // other lines of that row's cells of two lines, set round its one.
  const auto is_half_of_a_row = [&](const Line* line) {
    const std::vector<Segment> cells = line->segments();
    return std::ranges::any_of(lines, [&](const Line* row) {
      if (row == line || std::abs(row->y - line->y) > kHalfRowReach * line->size) return false;
      const std::vector<Segment> its = row->segments();
      return its.size() > cells.size() && std::ranges::none_of(cells, [&](const Segment& cell) {
               return std::ranges::any_of(its, [&](const Segment& other) {
                 return cell.ink.low < other.ink.high && other.ink.low < cell.ink.high;
               });
             });
    });
  };
  std::vector<const Line*> firsts;
  std::ranges::copy_if(lines, std::back_inserter(firsts), [&](const Line* line) {
    return line->segments().size() != 1 && !is_half_of_a_row(line);
  });
  if (firsts.empty()) firsts.push_back(lines.front());
  const std::vector<const Line*> of_many = firsts;
  for (const Line* line : lines) {
    if (!lists::contains(firsts, line) && !nearest(*line, of_many)) firsts.push_back(line);
  }
  std::ranges::stable_sort(firsts, Descending(), &Line::y);

  // A line that would open a row, none of whose cells stands over or under one of the rows next above and
  // below it, holds cells that span several rows, drawn halfway down them. The lines of such cells, each
  // close under the one before, go together to the row nearest their middle.
  const auto overlaps = [](const Line* a, const Line* b) {
    return std::ranges::any_of(a->segments(), [&](const Segment& cell) {
      return std::ranges::any_of(b->segments(),
                                 [&](const Segment& other) { return cell.ink.overlaps(other.ink); });
    });
  };
  std::vector<const Line*> spanning;
  for (size_t k = 1; k + 1 < firsts.size(); ++k) {
    if (!overlaps(firsts[k], firsts[k - 1]) && !overlaps(firsts[k], firsts[k + 1]))
      spanning.push_back(firsts[k]);
  }
  std::map<const Line*, float> middle_of;
  for (size_t k = 0, start = 0; k < spanning.size(); ++k) {
    if (k + 1 < spanning.size() && spanning[k]->y - spanning[k + 1]->y <= kRowReach * spanning[k]->size)
      continue;
    for (size_t j = start; j <= k; ++j) middle_of[spanning[j]] = (spanning[start]->y + spanning[k]->y) / 2;
    start = k + 1;
  }
  const std::vector<const Line*> with_spanning = firsts;
  std::erase_if(firsts, [&](const Line* line) { return middle_of.contains(line); });
  const auto nearest_to = [&](float y) {
    return *std::ranges::min_element(firsts, {}, [&](const Line* row) { return std::abs(row->y - y); });
  };

  // The nearest row in reach; a line of cells that span rows only for a line in one of their columns.
  const auto row_of = [&](const Line* line) -> const Line* {
    const Line* found = nullptr;
    std::pair<bool, float> best{false, 0};
    for (const Line* first : with_spanning) {
      const float distance = std::abs(first->y - line->y);
      const std::pair fit{!middle_of.contains(first) || overlaps(line, first), -distance};
      if (distance <= kRowReach * line->size && (!found || fit > best))
        std::tie(found, best) = std::pair(first, fit);
    }
    return found;
  };

  std::vector<std::vector<const Line*>> rows(firsts.size());
  for (const Line* line : lines) {
    const Line* first = lists::contains(with_spanning, line) ? line : row_of(line);
    if (const auto middle = middle_of.find(first); middle != middle_of.end())
      first = nearest_to(middle->second);
    if (!first) first = firsts.front();
    rows[std::ranges::find(firsts, first) - firsts.begin()].push_back(line);
  }
  return rows;
}

// A line's segments, cut again where a piece begins at a column's start after a gap: two cells that stand
// closer than the gap between segments are still two.
std::vector<Segment> cells_of(const Line& line, std::span<const float> starts) {
  std::vector<Segment> cells;
  for (const Segment& segment : line.segments()) {
    const size_t first = cells.size();
    for (const Piece* piece : segment.pieces) {
      const bool cuts =
          cells.size() > first && !piece->blank && piece->x0 > cells.back().ink.high &&
          std::ranges::any_of(starts, [&](float start) { return std::abs(piece->x0 - start) <= kSameEdge; });
      if (cells.size() == first || cuts) cells.push_back({.ink = {piece->x0, piece->x1}});
      if (!piece->blank) cells.back().ink.high = std::fmax(cells.back().ink.high, piece->x1);
      cells.back().pieces.push_back(piece);
    }
  }
  return cells;
}

std::vector<Row> rows_of(const FoundTable& table, const Body& body) {
  static const Regex kSignatureCue(R"((?i)^\s*((by|name|title|its|date|signature|signed)\s*:|by\s+/s/))");
  const std::vector<Extent> bounds = bounds_of(table, body);
  std::vector<Row> rows;
  for (const auto& lines : lines_of_rows(table)) {
    Row& row = rows.emplace_back(Row{.top = lines.front()});
    row.cells.resize(bounds.size());
    // The lines of a cell's text share its left edge, however far each of them reaches.
    std::vector<std::pair<float, size_t>> edges;
    const auto column_of = [&](const Extent& ink) {
      const auto same = std::ranges::find_if(
          edges, [&](const auto& edge) { return std::abs(edge.first - ink.low) <= kSameEdge; });
      return same != edges.end() ? same->second : best_column(ink, bounds);
    };
    for (const Line* line : lines) {
      const std::vector<Segment> segments = cells_of(*line, table.starts);
      row.bold &= line->bold();
      for (size_t k = 0; k < segments.size(); ++k) {
        const size_t column = segments.size() == bounds.size() ? k : column_of(segments[k].ink);
        edges.emplace_back(segments[k].ink.low, column);
        row.cells[column].push_back({line, segments[k]});
        row.signature |= kSignatureCue.is_match(segments[k].text());
      }
    }
  }
  return rows;
}

bool has_figure(const Row& row) {
  return std::ranges::any_of(row.cells, [](const std::vector<Entry>& cell) {
    return std::ranges::any_of(
        cell, [](const Entry& entry) { return text::any_char(entry.segment.text(), text::is_ascii_digit); });
  });
}

size_t filled_cells(const Row& row) {
  return std::ranges::count_if(row.cells, std::not_fn(&std::vector<Entry>::empty));
}

// The rows at the top that name the columns: bold ones, or else three or more whose words stand in several
// columns, up to the first row of figures or the label of a group of rows, in a table of figures: the lines
// of a header whose cells have two or three lines each. Fewer may be rows of words.
std::vector<Row>::iterator end_of_header(std::vector<Row>& rows) {
  const auto plain = std::ranges::find(rows, false, &Row::bold);
  if (plain != rows.begin()) return plain;
  const auto names =
      std::ranges::find_if(rows, [](const Row& row) { return has_figure(row) || filled_cells(row) < 2; });
  const bool figures_follow = std::any_of(names, rows.end(), has_figure);
  return names - rows.begin() >= kLeastPlainHeaderRows && figures_follow ? names : rows.begin();
}

// Makes one row of the rows at the top, if they are a header. This comes before any text is placed, so that
// the spots name the rows as they end up.
bool merge_header(std::vector<Row>& rows) {
  const auto plain = end_of_header(rows);
  if (plain == rows.begin() || plain == rows.end() || std::ranges::count_if(rows, &Row::signature) >= 2) {
    return false;
  }
  for (Row& row : std::span(rows.begin() + 1, plain)) {
    for (size_t k = 0; k < row.cells.size(); ++k) lists::append(rows[0].cells[k], std::move(row.cells[k]));
  }
  rows.erase(rows.begin() + 1, plain);
  return true;
}

BlockText text_of(std::span<const Entry> cell) {
  BlockText text;
  for (const auto& [line, segment] : cell) {
    if (!text.text().empty()) text.separate(' ');
    for (const Piece* before = nullptr; const Piece* piece : segment.pieces) {
      if (before && text.lacks_separator(*line, *before, *piece)) text.separate(' ', *piece);
      text.add(*line, *piece, piece->text);
      before = piece;
    }
  }
  return text;
}

// The commonest step from one row to the next on a page.
std::optional<float> row_pitch_of(std::span<const Row> rows) {
  std::vector<float> steps;
  for (size_t k = 1; k < rows.size(); ++k) {
    if (rows[k].top->page == rows[k - 1].top->page) steps.push_back(rows[k - 1].top->y - rows[k].top->y);
  }
  return steps.empty() ? std::nullopt : std::optional(median(std::move(steps)));
}

}

void add_table(Rebuilt& rebuilt, const Body& body, const FoundTable& found) {
  std::vector<Row> rows = rows_of(found, body);
  exports::Table table{.size = body.smaller_size(found.lines), .row_pitch = row_pitch_of(rows)};
  table.layout.header = merge_header(rows);
  table.layout.widths = lists::map(
      columns_of(found, body), [&](Extent column) { return std::fmax(column.length(), 1.5f * body.size); });

  size_t full = 0;
  for (const Row& row : rows) {
    exports::Table::Row cells;
    for (const auto& cell : row.cells) {
      const Holder holder{rebuilt.blocks.size(), Cell{table.rows.size(), cells.size()}};
      cells.push_back(text_of(cell).finish(holder, rebuilt.placed));
      full += !cell.empty();
    }
    table.rows.push_back(std::move(cells));
  }
  table.layout.ruled =
      table.layout.header && full * 100 >= rows.size() * found.starts.size() * kRuledFromPercentFull;
  rebuilt.blocks.emplace_back(std::move(table));
}

}
