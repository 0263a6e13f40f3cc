/*
 * Chooses which pictures of the PDF to keep and puts them back among the rebuilt blocks. The
 * pictures are first filtered, and equal files are stored once, so that a picture's index tells
 * whether it repeats. Those that repeat above or below the body on enough pages then become heads
 * and leave the shared list. What remains is merged last, in groups that stand side by side, each
 * before the first block that begins below it. Merging needs the blocks, their placed items and
 * the look's page and margins to be complete, and it renumbers the blocks.
 */
#include "redline/rebuild/pictures.h"

#include <set>

#include "base/lists.h"

namespace quelmor::redline::rebuild {
namespace {

constexpr float kMinSide = 8;
constexpr float kMaxDrift = 36;  // of a running picture, from page to page
// Of a page's height, that its text must span to stand for the scan that fills the page.
constexpr float kTextOverAScan = 0.25;

bool fills_page(const auto& picture, const PdfPage& page) {
  return picture.width * picture.height > 0.8f * page.width * page.height;
}

// A page with no entry in the extents has no body text, so its scan is kept. On a page 800 high,
// the baselines must span at least 200.
bool sets_its_text_anew(const Extents& body, size_t page, const PdfPage& its) {
  const auto extent = body.find(page);
  return extent != body.end() && extent->second.length() >= kTextOverAScan * its.height;
}

// Heights grow upwards. A picture that reaches into the span of the body's baselines is on neither
// side. Without body text the lower edge decides: at 500 on a page 800 high, it is at the top.
bool is_on_side(const Shown& shown, bool top, const PdfPage& page, const Extents& body) {
  if (fills_page(shown, page)) return false;
  const auto extent = body.find(shown.page);
  if (extent == body.end()) return top == (shown.y > page.height / 2);
  return top ? shown.y >= extent->second.high : shown.top() <= extent->second.low;
}

Head head_of(std::span<const Shown> repeats, bool top, Pages pages) {
  const Shown& model = repeats.front();
  const float page_width = pages[model.page].width;
  Head head{.top = top, .line = {.first = model.page == 0}};
  auto& slot = is_centred(model.x + model.width / 2, page_width) ? head.line.center
               : model.x > page_width / 2                        ? head.line.right
                                                                 : head.line.left;
  slot.emplace_back(exports::field::Picture{model.picture, model.width, model.height});
  // The mean height of the top edges, as a share of each one's own page: 760 and 744 on pages 800
  // high give 0.475 + 0.465 = 0.94.
  for (const Shown& shown : repeats) head.position += shown.top() / pages[shown.page].height / repeats.size();
  return head;
}

using Group = std::vector<Shown>;

std::vector<Group> side_by_side(std::span<const Shown> all) {
  std::vector<Group> groups;
  for (const Shown& shown : all) {
    const auto is_beside = [&](const Shown& member) {
      return member.page == shown.page && Extent{member.y, member.top()}.overlaps({shown.y, shown.top()});
    };
    // A picture must overlap all members in height, not just one. If A overlaps B and B overlaps
    // C, but A and C do not meet, C starts a group of its own.
    auto group =
        std::ranges::find_if(groups, [&](const Group& each) { return std::ranges::all_of(each, is_beside); });
    if (group == groups.end()) group = groups.emplace(group);
    group->push_back(shown);
  }
  return groups;
}

float top_of(const Group& group) {
  Extent height;
  for (const Shown& shown : group) height.take(shown.y, shown.top());
  return height.high;
}

exports::Pictures block_of(Group group, const exports::Look& look) {
  std::ranges::stable_sort(group, Ascending(), &Shown::x);
  Extent across;
  for (const Shown& shown : group) across.take(shown.x, shown.right());
  const float margin = look.margins->left;
  const float room = look.page->width - margin - look.margins->right;
  // Groups are shrunk to the room between the margins, never enlarged. With 500 of room and a left
  // margin of 50, a group from 20 to 620 is scaled by 500/600 and measured from its own left edge;
  // one from 100 to 400 keeps its size and stands 50 in from the margin.
  const float scale = std::fmin(room / across.length(), 1);
  const float origin = across.high - margin <= room ? margin : across.low;
  return lists::map(group, [&, top = top_of(group)](const Shown& shown) {
    return exports::PictureAt{shown.picture, std::fmax((shown.x - origin) * scale, 0.0f),
                              std::fmax((top - shown.top()) * scale, 0.0f), shown.width * scale,
                              shown.height * scale};
  });
}

// The line on which each block begins; null for a page break.
std::vector<const Line*> anchors_of(const Rebuilt& rebuilt, Lines body) {
  std::vector<const Line*> anchors(rebuilt.blocks.size());
  for (const Line& line : body) {
    for (const Piece& piece : line.pieces) {
      const auto spot = rebuilt.placed.find({line.page, piece.index});
      // The first line to reach a block stays its anchor, so the body must be in reading order.
      if (spot != rebuilt.placed.end() && !anchors[spot->second.block]) anchors[spot->second.block] = &line;
    }
  }
  return anchors;
}

}

std::vector<Shown> kept_pictures(Pages pages, const Extents& body, std::vector<Bytes>& files) {
  std::vector<Shown> kept;
  for (size_t page = 0; page < pages.size(); ++page) {
    for (const PdfPicture& picture : pages[page].pictures) {
      // Written as a negation, the test also drops a picture whose side is not a number.
      if (!(picture.width >= kMinSide && picture.height >= kMinSide)) continue;
      // A picture that fills a page whose text is set anew is that text's scan, or its background. On a
      // page without text, or with only a line or two above the scan, as a court stamps its filings, the
      // picture is the page.
      if (fills_page(picture, pages[page]) && sets_its_text_anew(body, page, pages[page])) continue;
      auto file = from_base64(picture.png);
      if (!file || !exports::is_png(*file)) continue;

      // The index is into the files, not the page's pictures: a logo with the same bytes on ten
      // pages has one index, by which its repeats are found.
      const size_t index = std::ranges::find(files, *file) - files.begin();
      if (index == files.size()) files.push_back(std::move(*file));
      kept.push_back({page, index, picture.x, picture.y, picture.width, picture.height,
                      fills_page(picture, pages[page])});
    }
  }
  return kept;
}

std::vector<Head> running_pictures(Pages pages, const Extents& body, std::vector<Shown>& shown) {
  std::vector<Head> heads;
  const auto pictures = lists::map(shown, &Shown::picture);
  for (const size_t picture : std::set(pictures.begin(), pictures.end())) {
    for (const bool top : {true, false}) {
      const auto matches = [&](const Shown& each) {
        return each.picture == picture && is_on_side(each, top, pages[each.page], body);
      };
      const auto first = std::ranges::find_if(shown, matches);
      if (first == shown.end()) continue;
      // The x is copied because erasing below shifts the elements that `first` points into. Drift
      // is measured from this first match, not from the page before.
      const auto repeats = [&, x = first->x](const Shown& each) {
        return matches(each) && std::abs(each.x - x) < kMaxDrift;
      };

      std::vector<Shown> found;
      std::ranges::copy_if(shown, std::back_inserter(found), repeats);
      const auto on_pages = lists::map(found, &Shown::page);
      // Pages are counted, not pictures, so two copies on one page count once. Too few leave the
      // pictures in the list, to be merged into the body.
      if (std::set(on_pages.begin(), on_pages.end()).size() < min_running_pages(pages)) continue;
      heads.push_back(head_of(found, top, pages));
      std::erase_if(shown, repeats);
    }
  }
  return heads;
}

void merge_pictures(Rebuilt& rebuilt, Lines body, std::span<const Shown> shown) {
  const std::vector<const Line*> anchors = anchors_of(rebuilt, body);
  // One slot for each block, and a last one for pictures that no line follows.
  std::vector<std::vector<exports::Block>> before(anchors.size() + 1);
  for (const Group& group : side_by_side(shown)) {
    // A scan that fills its page comes after the lines stamped over it.
    const bool is_page = group.size() == 1 && group.front().is_page;
    const auto below =
        std::ranges::find_if(anchors, [page = group.front().page, top = top_of(group), is_page](auto* line) {
          // Blocks without an anchor are passed over. For a picture that fills its page, lines on
          // that page are too, so it goes before the first block anchored on a later page.
          return line && (line->page > page || (line->page == page && !is_page && line->y < top));
        });
    size_t at = below - anchors.begin();
    // A picture at the foot of a page stays on it, before the break that begins the next page.
    if (below != anchors.end() && (*below)->page > group.front().page && at > 0 &&
        std::holds_alternative<exports::PageBreak>(rebuilt.blocks[at - 1]))
      --at;
    before[at].emplace_back(block_of(group, rebuilt.look));
  }

  std::vector<size_t> new_index;
  for (exports::Block& block : std::exchange(rebuilt.blocks, {})) {
    lists::append(rebuilt.blocks, std::move(before[new_index.size()]));
    // The size is taken after the pictures are added and before the block is, which makes it the
    // block's new index. With two blocks and one picture before the second, the indices become 0
    // and 2.
    new_index.push_back(rebuilt.blocks.size());
    rebuilt.blocks.push_back(std::move(block));
  }
  lists::append(rebuilt.blocks, std::move(before.back()));
  // Without this, the spots would point at pictures or at the wrong blocks. A block number copied
  // elsewhere before the merge is not updated.
  for (auto& [item, spot] : rebuilt.placed) spot.block = new_index[spot.block];
}

}
