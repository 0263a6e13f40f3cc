/*
 * Lays a table out as bands that a page can take one after another. Each cell is shaped once as a
 * Text, the column widths are settled from the shares given or from the cells' own measures, and a
 * Grid then breaks each cell into lines and gathers them into bands. The widths must be final
 * before any row is cut, since all rows share the same edges. A header that fits one band is
 * handed to the bands of the later rows.
 */
#include "export/pdf/table.h"

#include <cmath>
#include <numeric>

#include "base/lists.h"
#include "export/pdf/text.h"

namespace quelmor::exports::pdf {
namespace {

constexpr double kSideInset = 6;
// The most that is left above and below a row; table_bands may lower it.
constexpr double kEndInset = 4;
constexpr Grey kRuleGrey = 150;

using Row = std::vector<Text>;

// Widens the columns towards what they want, as far as the room goes: the modest ones get it all, and the
// others share the rest equally.
void widen(std::span<double> widths, std::span<const double> wanted, double room) {
  // From here on, room is what is left after the present widths. Widths of 10 each that want 20,
  // 50 and 100 in a room of 90 have 60 left: the first takes the 10 it lacks, and the others get
  // 25 each.
  room -= std::accumulate(widths.begin(), widths.end(), 0.0);
  const auto lack = [&](size_t column) { return wanted[column] - widths[column]; };
  std::vector<size_t> modest_first(widths.size());
  std::iota(modest_first.begin(), modest_first.end(), 0);
  std::ranges::sort(modest_first, {}, lack);
  // Sorted by lack, a column that needs less than its equal part leaves the remainder to those
  // after it. If all are satisfied, the rest of the room stays unused.
  for (size_t left = widths.size(); const size_t column : modest_first) {
    const double added = std::min(lack(column), room / left--);
    widths[column] += added;
    room -= added;
  }
}

// The room goes first to keeping words whole, then to keeping lines whole.
std::vector<double> fitted_widths(std::span<const Row> rows, double room) {
  std::vector<double> widths(rows.front().size());
  for (const auto width_of : {&Text::least_width, &Text::natural_width}) {
    // Starting from the present widths keeps a column from wanting less than it has, so no lack is
    // negative in the second round.
    std::vector<double> wanted = widths;
    for (const Row& row : rows) {
      for (size_t column = 0; column < row.size(); ++column) {
        // One inset for each side, as bands_of takes them off again.
        wanted[column] = std::max(wanted[column], (row[column].*width_of)() + 2 * kSideInset);
      }
    }
    widen(widths, wanted, room);
  }
  return widths;
}

// In proportion to the shares, but no narrower than a column's longest word while the room allows: the shares
// were measured in another font, and a word or a number broken in two reads as two.
std::vector<double> shared_widths(std::span<const float> shares, std::span<const Row> rows, double room) {
  const double sum = std::accumulate(shares.begin(), shares.end(), 0.0);
  std::vector<double> widths = lists::map(shares, [&](float share) { return room * share / sum; });
  std::vector<double> least(widths.size());
  for (const Row& row : rows) {
    for (size_t column = 0; column < row.size(); ++column) {
      least[column] = std::max(least[column], row[column].least_width() + 2 * kSideInset);
    }
  }
  // The longest words do not fit side by side, so the shares stand and some words will be broken.
  if (std::accumulate(least.begin(), least.end(), 0.0) > room) return widths;

  double lack = 0;
  double spare = 0;
  for (size_t column = 0; column < widths.size(); ++column) {
    (widths[column] < least[column] ? lack : spare) += std::abs(widths[column] - least[column]);
  }
  // Past this point spare is at least as large as lack, because the least widths fit the room. The
  // division below is then never by zero.
  if (lack == 0) return widths;
  for (size_t column = 0; column < widths.size(); ++column) {
    // The wide columns pay in proportion to what they can spare. Three columns of 100 that need
    // 130, 40 and 60 lack 30 and can spare 60 + 40: they become 130, 82 and 88, still 300
    // together, and none falls below its least width.
    widths[column] = widths[column] < least[column]
                         ? least[column]
                         : widths[column] - (widths[column] - least[column]) * lack / spare;
  }
  return widths;
}

std::vector<double> column_widths(std::span<const float> shares, std::span<const Row> rows, double room) {
  // A column without width would print its text over its neighbour's.
  const auto is_usable = [](float share) { return std::isfinite(share) && share > 0; };
  // One bad share, or a count that does not match the columns, discards all of them, and the cells
  // are measured instead.
  if (shares.size() != rows.front().size() || !std::ranges::all_of(shares, is_usable)) {
    return fitted_widths(rows, room);
  }
  return shared_widths(shares, rows, room);
}

// The column edges and row insets that all rows of one table share. It refers to the setup, which
// must outlive it.
class Grid {
 public:
  Grid(std::span<const double> widths, bool ruled, double end_inset, const Setup& setup)
      : edges_(widths.size() + 1), ruled_(ruled), end_inset_(end_inset), setup_(setup) {
    // The first edge stays 0: widths of 100 and 82 give edges at 0, 100 and 182.
    std::partial_sum(widths.begin(), widths.end(), edges_.begin() + 1);
  }

  std::vector<Band> bands_of(const Row& row) const {
    Cells cells;
    size_t lines = 0;
    for (size_t column = 0; column < row.size(); ++column) {
      // The lines are set at their final place across the table, so slice moves them only
      // downwards.
      cells.push_back(row[column].lines({edges_[column] + kSideInset, edges_[column + 1] - kSideInset}));
      lines = std::max(lines, cells.back().size());
    }
    // Either the whole row at once or line by line. With a pitch of 13 and a height of 700, a row
    // of 26 lines takes 338 and stays whole, while one of 27 takes 351 and gives 27 bands.
    const size_t step = lines * pitch() <= setup_.height / 2 ? lines : 1;
    std::vector<Band> bands;
    for (size_t line = 0; line < lines; line += step) {
      bands.push_back(slice(cells, line, step, line + step == lines));
    }
    return bands;
  }

 private:
  using Cells = std::vector<std::vector<Band>>;

  // From one baseline to the next.
  double pitch() const { return setup_.size * (kLineHeight + setup_.leading); }

  // Takes `count` lines out of each cell.
  Band slice(Cells& cells, size_t first, size_t count, bool ends_row) const {
    const bool begins_row = first == 0;
    const double leading = setup_.size * setup_.leading;
    // Where a row is cut, each side gets half the leading, so that its lines keep their pitch and
    // the row its total height.
    const double above = begins_row ? end_inset_ : leading / 2;
    const double below = ends_row ? end_inset_ : leading / 2;
    // Between the lines there is one leading fewer than there are lines.
    Band band{.height = above + count * pitch() - leading + below};
    for (std::vector<Band>& cell : cells) {
      // A cell with fewer lines than its row is set from the top and adds nothing further down.
      for (size_t line = first; line < std::min(first + count, cell.size()); ++line) {
        band.drawing.add(std::move(cell[line].drawing), 0, above + (line - first) * pitch());
      }
    }
    if (ruled_) {
      std::vector<Hairline>& rules = band.drawing.lines;
      // Every band draws its own stretch of the vertical rules. The horizontal ones belong to the
      // ends of the row, so none runs between the lines of a row that was cut.
      for (const double x : edges_) rules.push_back({x, 0, x, band.height, kRuleGrey});
      if (begins_row) rules.push_back({0, 0, edges_.back(), 0, kRuleGrey});
      if (ends_row) rules.push_back({0, band.height, edges_.back(), band.height, kRuleGrey});
    }
    return band;
  }

  std::vector<double> edges_;
  bool ruled_;
  double end_inset_;  // above and below a row
  const Setup& setup_;
};

}

std::vector<Band> table_bands(const Table& table, const Setup& setup, Shaper& shaper) {
  const size_t columns = table.columns();
  if (columns == 0) return {};
  std::vector<Row> rows(table.rows.size());
  for (size_t row = 0; row < rows.size(); ++row) {
    // The header is bold before it is measured, so the widths allow for it.
    const Face face{.size = setup.size, .bold = row == 0 && table.layout.header};
    for (size_t column = 0; column < columns; ++column) {
      rows[row].emplace_back(shaper, table.cell(row, column), face);
    }
  }

  // Rows of a line that stood closer together than the insets allow are set as close as they stood.
  double end_inset = kEndInset;
  // At a size of 10 a line is 7 high: a pitch of 12 leaves 2.5 above and below, one of 20 is held
  // to 4, and one below 7 gives 0.
  if (table.row_pitch && std::isfinite(*table.row_pitch))
    end_inset = std::clamp((*table.row_pitch - kLineHeight * setup.size) / 2, 0.0, kEndInset);
  const Grid grid(column_widths(table.layout.widths, rows, setup.width), table.layout.ruled, end_inset,
                  setup);
  std::vector<Band> bands = grid.bands_of(rows.front());
  std::shared_ptr<const Band> head;
  // Only a header that is a single band can serve as a head, and without further rows there is
  // nothing to head.
  if (table.layout.header && bands.size() == 1 && rows.size() > 1) {
    // Set before the copy is made, so the head carries it too.
    bands.front().keeps_with_next = true;
    head = std::make_shared<const Band>(bands.front());
  }
  for (const Row& row : std::span(rows).subspan(1)) {
    for (Band& band : grid.bands_of(row)) {
      // All bands after the first row share one copy; the pointer is null where there is no head.
      band.table_head = head;
      bands.push_back(std::move(band));
    }
  }
  return bands;
}

}
