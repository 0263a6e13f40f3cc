#include "redline/rebuild/columns.h"

#include "base/lists.h"
#include "base/text.h"

namespace quelmor::redline::rebuild {
namespace {

constexpr size_t kMinItems = 20;
constexpr float kMinSpan = 200;
constexpr float kMaxSpan = 14'400;  // the widest page there is
constexpr size_t kStrayCrossings = 3;
constexpr size_t kMinGutter = 6;
constexpr size_t kMinProseRows = 8;
constexpr size_t kMinProseWords = 5;

using Items = std::vector<const PdfItem*>;

Extent extent_of(const Items& items) {
  Extent extent;
  for (const PdfItem* item : items) extent.take(item->x, item->right());
  return extent;
}

// The middle of the widest strip, near the centre, that next to no item crosses.
std::optional<float> gutter(const Items& items, Extent span) {
  const float first_probe = span.low + 0.3f * span.length();
  std::vector<size_t> crossings(static_cast<size_t>(0.4f * span.length()) + 1);
  for (size_t k = 0; k < crossings.size(); ++k) {
    crossings[k] = std::ranges::count_if(items, [x = first_probe + k](const PdfItem* item) {
      return item->x < x - 0.5f && item->right() > x + 0.5f;
    });
  }
  const size_t fewest = std::ranges::min(crossings);
  if (fewest > items.size() / 4) return std::nullopt;

  std::optional<float> middle;
  for (size_t k = 0, start = 0, to_beat = kMinGutter - 1; k < crossings.size(); ++k) {
    if (crossings[k] > fewest + kStrayCrossings) {
      start = k + 1;
    } else if (k - start > to_beat) {
      to_beat = k - start;
      middle = first_probe + (start + k) / 2.0f;
    }
  }
  return middle;
}

// Two items of a row that stand apart as cells do, not as the words of a line.
bool has_cells(Items row) {
  std::ranges::stable_sort(row, Ascending(), &PdfItem::x);
  const auto far_apart = [](const PdfItem* a, const PdfItem* b) {
    return b->x - a->right() > 2.5f * std::fmax(a->size, b->size);
  };
  return std::ranges::adjacent_find(row, far_apart) != row.end();
}

bool is_prose_row(const Items& row, float column_width) {
  size_t words = 0;
  for (const PdfItem* item : row) words += text::words(item->text).size();
  return extent_of(row).length() >= 0.6f * column_width && words >= kMinProseWords && !has_cells(row);
}

// Of the size that most of a column's letters are set in: what is smaller, as the labels of a figure, is no
// row of its text.
constexpr float kLabelSize = 0.8f;

float commonest_size(const Items& column) {
  std::map<float, size_t, Ascending> letters;
  for (const PdfItem* item : column) letters[std::round(2 * item->size) / 2] += text::count_chars(item->text);
  return std::ranges::max_element(letters, {}, [](const auto& entry) { return entry.second; })->first;
}

// A column under or above what spans both holds no row of cells, which belongs to a table beside it.
bool is_prose(const Items& column, bool beside_spanning) {
  if (column.empty()) return false;
  const float text_size = commonest_size(column);
  std::map<float, Items, Ascending> rows;
  for (const PdfItem* item : column) {
    if (item->size >= kLabelSize * text_size) rows[std::round(item->y / half_size(*item))].push_back(item);
  }
  if (beside_spanning && std::ranges::any_of(rows, [](const auto& row) { return has_cells(row.second); }))
    return false;
  const size_t prose = std::ranges::count_if(rows, [width = extent_of(column).length()](const auto& row) {
    return is_prose_row(row.second, width);
  });
  return prose >= kMinProseRows && prose * 10 >= rows.size() * 6;
}

}

namespace {

// The columns that these items stand in, the rest of the page's items spanning them.
std::optional<Columns> columns_of(const Items& inked, Items spanning) {
  const bool beside_spanning = !spanning.empty();
  const Extent span = extent_of(inked);
  if (inked.size() < kMinItems || !Extent{kMinSpan, kMaxSpan}.holds(span.length())) return std::nullopt;
  const auto split = gutter(inked, span);
  if (!split) return std::nullopt;

  Items left, right;
  for (const PdfItem* item : inked) {
    (item->right() <= *split ? left : item->x < *split ? spanning : right).push_back(item);
  }
  const std::array sides{extent_of(left), extent_of(right)};
  const auto [narrower, wider] = std::minmax({sides[0].length(), sides[1].length()});
  const bool balanced = narrower >= 0.75f * wider && narrower >= 0.3f * span.length();
  if (!balanced || !is_prose(left, beside_spanning) || !is_prose(right, beside_spanning)) return std::nullopt;
  return Columns{span, *split, sides, std::move(spanning)};
}

}

std::optional<Columns> find_columns(const PdfPage& page) {
  Items inked;
  for (const PdfItem& item : page.items) {
    if (has_ink(item)) inked.push_back(&item);
  }
  if (auto whole = columns_of(inked, {})) return whole;
  // Only a page with many lines as wide as a column on each side of its middle, give or take a tenth of its
  // width, is worth cutting.
  const Extent span = extent_of(inked);
  const auto column_lines = [&](bool left) {
    const float slack = 0.1f * span.length();
    return std::ranges::count_if(inked, [&](const PdfItem* item) {
      return item->width >= 0.3f * span.length() &&
             (left ? item->right() <= span.middle() + slack : item->x >= span.middle() - slack);
    });
  };
  if (std::cmp_less(column_lines(true), kMinProseRows) || std::cmp_less(column_lines(false), kMinProseRows))
    return std::nullopt;
  // The columns may stand under a table, a listing or a figure as wide as both, or above one: whose cells
  // and lines cross the gutter or stand on one side of it as no prose does. The cut that leaves the most
  // items in two columns holds, the items beyond it spanning them.
  std::vector<float> rows = lists::map(inked, &PdfItem::y);
  std::ranges::sort(rows, Descending());
  rows.erase(std::ranges::unique(rows).begin(), rows.end());
  std::optional<Columns> found;
  size_t most = 0;
  for (const float cut : rows) {
    for (const bool below : {true, false}) {
      Items in, beyond;
      for (const PdfItem* item : inked)
        ((below ? item->y < cut : item->y > cut) ? in : beyond).push_back(item);
      if (in.size() <= most) continue;
      if (auto columns = columns_of(in, beyond)) {
        most = in.size();
        found = std::move(columns);
      }
    }
  }
  return found;
}

bool has_ink(const PdfItem& item) {
  return item.width > 0 && !text::is_blank(item.text);
}

float half_size(const PdfItem& item) {
  return 0.5f * std::fmax(item.size, 1);
}

}
