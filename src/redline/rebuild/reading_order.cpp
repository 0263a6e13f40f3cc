/*
 * Puts the items of a two-column page into reading order and leaves other pages as they are. Each
 * item gets a region, made of its band between the spanning rows and its side, and sorting by
 * region brings the left half of a band before its right. Runs of close words within one region
 * are then widened together.
 */
#include "redline/rebuild/reading_order.h"

#include "redline/rebuild/columns.h"

namespace quelmor::redline::rebuild {
namespace {

constexpr float kSameBreak = 2;

// Spanning rows cut a page into bands, and count as the odd ones.
struct Region {
  bool spans() const { return band % 2 == 1; }
  auto operator<=>(const Region&) const = default;

  // Compared before the side: 0 lies above the first spanning row, 1 is that row, 2 lies between
  // it and the second.
  size_t band = 0;
  size_t side = 0;
};

// Of each item.
std::vector<Region> regions_of(const PdfPage& page, const Columns& columns) {
  std::vector<float> breaks;
  for (const PdfItem* item : columns.spanning) breaks.push_back(item->y);
  std::ranges::sort(breaks, Descending());
  // Baselines of one row may differ slightly, and would otherwise count as several breaks.
  breaks.erase(std::ranges::unique(breaks, [](float a, float b) { return a - b <= kSameBreak; }).begin(),
               breaks.end());

  std::vector<Region> regions;
  // The region outlives each turn, so a blank takes that of the last inked item and stays beside
  // its words.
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
  // A column from 50 to 250 in a span from 50 to 550 gives 2.5. Two words 90 wide with a gap of 20
  // fill it: the growth is 300, each takes 150, and they come to stand at 50 to 290 and 310 to
  // 550, still 20 apart.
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
    // Without ink the words only move, and nothing is divided by zero.
    if (ink > 0) shift += growth * ink_of(place) / ink;
    place.x1 += shift;
  }
}

}

std::vector<ItemPlace> reading_order(const PdfPage& page) {
  std::vector<ItemPlace> order;
  for (const PdfItem& item : page.items) order.push_back({order.size(), item.x, item.right()});
  const auto found = find_columns(page);
  if (!found) return order;

  const std::vector<Region> regions = regions_of(page, *found);
  // The sort must be stable, to keep the page's own order within a region.
  std::ranges::stable_sort(order, {}, [&](const ItemPlace& place) { return regions[place.index]; });
  const auto apart = [&](const ItemPlace& a, const ItemPlace& b) {
    return regions[a.index] != regions[b.index] || !follows_closely(page.items[a.index], page.items[b.index]);
  };
  for (auto first = order.begin(), last = first; first != order.end(); first = last) {
    last = std::adjacent_find(first, order.end(), apart);
    // What was found is the run's last item; the end must lie one past it.
    if (last != order.end()) ++last;
    const Region region = regions[first->index];
    if (!region.spans()) stretch({first, last}, page, found->sides[region.side], found->span);
  }
  return order;
}

}
