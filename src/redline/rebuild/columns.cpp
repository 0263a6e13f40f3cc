#include "redline/rebuild/columns.h"

#include "base/text.h"
#include "redline/geometry.h"

namespace quelmor::redline::rebuild {
namespace {

constexpr size_t kMinItems = 20;
constexpr float kMinSpan = 200;
constexpr float kMaxSpan = 14'400;  // the widest page there is
constexpr size_t kStrayCrossings = 3;
constexpr size_t kMinGutter = 6;
constexpr size_t kMinProseRows = 8;
constexpr size_t kMinProseWords = 5;
constexpr float kSameBreak = 2;

using Items = std::vector<const PdfItem*>;

bool has_ink(const PdfItem& item) {
  return item.width > 0 && !text::is_blank(item.text);
}

float half_size(const PdfItem& item) {
  return 0.5f * std::fmax(item.size, 1);
}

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

bool is_prose_row(Items row, float column_width) {
  std::ranges::stable_sort(row, Ascending(), &PdfItem::x);
  size_t words = 0;
  for (const PdfItem* item : row) words += text::words(item->text).size();
  const auto far_apart = [](const PdfItem* a, const PdfItem* b) {
    return b->x - a->right() > 2.5f * std::fmax(a->size, b->size);
  };
  return extent_of(row).length() >= 0.6f * column_width && words >= kMinProseWords &&
         std::ranges::adjacent_find(row, far_apart) == row.end();
}

bool is_prose(const Items& column) {
  std::map<float, Items, Ascending> rows;
  for (const PdfItem* item : column) rows[std::round(item->y / half_size(*item))].push_back(item);
  const size_t prose = std::ranges::count_if(rows, [width = extent_of(column).length()](const auto& row) {
    return is_prose_row(row.second, width);
  });
  return prose >= kMinProseRows && prose * 10 >= rows.size() * 6;
}

struct Columns {
  Extent span;
  float split = 0;
  std::array<Extent, 2> sides;
  Items spanning;  // such as a title; they belong to neither side
};

std::optional<Columns> columns(const PdfPage& page) {
  Items inked;
  for (const PdfItem& item : page.items) {
    if (has_ink(item)) inked.push_back(&item);
  }
  const Extent span = extent_of(inked);
  if (inked.size() < kMinItems || !Extent{kMinSpan, kMaxSpan}.holds(span.length())) return std::nullopt;
  const auto split = gutter(inked, span);
  if (!split) return std::nullopt;

  Items left, right, spanning;
  for (const PdfItem* item : inked) {
    (item->right() <= *split ? left : item->x < *split ? spanning : right).push_back(item);
  }
  const std::array sides{extent_of(left), extent_of(right)};
  const auto [narrower, wider] = std::minmax({sides[0].length(), sides[1].length()});
  const bool balanced = narrower >= 0.75f * wider && narrower >= 0.3f * span.length();
  if (!balanced || !is_prose(left) || !is_prose(right)) return std::nullopt;
  return Columns{span, *split, sides, std::move(spanning)};
}

// Spanning rows cut a page into bands, and count as the odd ones.
struct Region {
  bool spans() const { return band % 2 == 1; }
  auto operator<=>(const Region&) const = default;

  size_t band = 0;
  size_t side = 0;
};

// Of each item.
std::vector<Region> regions_of(const PdfPage& page, const Columns& columns) {
  std::vector<float> breaks;
  for (const PdfItem* item : columns.spanning) breaks.push_back(item->y);
  std::ranges::sort(breaks, Descending());
  breaks.erase(std::ranges::unique(breaks, [](float a, float b) { return a - b <= kSameBreak; }).begin(),
               breaks.end());

  std::vector<Region> regions;
  for (Region region; const PdfItem& item : page.items) {
    if (has_ink(item)) {
      const size_t above = std::ranges::count_if(breaks, [&](float y) { return y > item.y + kSameBreak; });
      const bool spans = std::ranges::any_of(columns.spanning, [&](const PdfItem* wide) {
        return std::abs(item.y - wide->y) <= half_size(*wide);
      });
      region = {2 * above + spans, !spans && item.right() > columns.split};
    }
    regions.push_back(region);
  }
  return regions;
}

// Whether `next` goes on with the words of `item`, rather than opening a row or a table's cell.
bool follows_closely(const PdfItem& item, const PdfItem& next) {
  const float size = std::fmax(item.size, next.size);
  const auto is_wide_blank = [&](const PdfItem& each) { return !has_ink(each) && each.width > 2 * size; };
  return std::abs(next.y - item.y) <= 0.5f * size && Extent{-size, 2 * size}.holds(next.x - item.right()) &&
         !is_wide_blank(item) && !is_wide_blank(next);
}

// Only the ink grows: a gap that grew too would be taken for a blank, or for the edge of a cell.
void stretch(std::span<ItemPlace> words, const PdfPage& page, Extent column, Extent span) {
  const float factor = span.length() / column.length();
  const float growth = (factor - 1) * (words.back().x1 - words.front().x0);
  const auto ink_of = [&](const ItemPlace& place) {
    return has_ink(page.items[place.index]) ? page.items[place.index].width : 0;
  };
  float ink = 0;
  for (const ItemPlace& place : words) ink += ink_of(place);

  float shift = span.low + factor * (words.front().x0 - column.low) - words.front().x0;
  for (ItemPlace& place : words) {
    place.x0 += shift;
    if (ink > 0) shift += growth * ink_of(place) / ink;
    place.x1 += shift;
  }
}

}

std::vector<ItemPlace> reading_order(const PdfPage& page) {
  std::vector<ItemPlace> order;
  for (const PdfItem& item : page.items) order.push_back({order.size(), item.x, item.right()});
  const auto found = columns(page);
  if (!found) return order;

  const std::vector<Region> regions = regions_of(page, *found);
  std::ranges::stable_sort(order, {}, [&](const ItemPlace& place) { return regions[place.index]; });
  const auto apart = [&](const ItemPlace& a, const ItemPlace& b) {
    return regions[a.index] != regions[b.index] || !follows_closely(page.items[a.index], page.items[b.index]);
  };
  for (auto first = order.begin(), last = first; first != order.end(); first = last) {
    last = std::adjacent_find(first, order.end(), apart);
    if (last != order.end()) ++last;
    const Region region = regions[first->index];
    if (!region.spans()) stretch({first, last}, page, found->sides[region.side], found->span);
  }
  return order;
}

}
