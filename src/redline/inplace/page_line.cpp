/*
 * Ties the lines of the rebuilt text to the objects that draw them. `find` picks a line's text
 * objects by position alone and measures the free space to their right; `read` then needs that
 * slot, and walks the drawn letters against the block's text to record the style and place of each
 * offset. Both work on page readings that `load` keeps, and a page's first reading also teaches
 * `Fonts` its letters.
 */
#include "redline/inplace/page_line.h"

#include "base/lists.h"
#include "base/text.h"
#include "redline/inplace/box.h"
#include "redline/inplace/inplace.h"

namespace quelmor::redline::inplace {
namespace {

using pdfium::PageObject;

constexpr float kMaxSkew = 0.001;
constexpr float kRaisedBy = 0.3;

bool form_has_text(const PageObject& object) {
  return object.is_form() && std::ranges::any_of(object.children(), [](const PageObject& child) {
           return child.is_text() || form_has_text(child);
         });
}

// Like an underline or a strike-through.
bool is_decoration(const Box& box, const rebuild::TextLine& line) {
  // At size 10 this takes a box less than 5 high whose lower edge is less than 7 below the
  // baseline. A taller box, such as a shaded background, does not count.
  return box.up.length() < 0.5f * line.size && box.up.low > line.y - 0.7f * line.size;
}

// The superscript form of a digit, or the character itself.
char32_t raised(char32_t c) {
  static constexpr std::u32string_view kRaised = U"⁰¹²³⁴⁵⁶⁷⁸⁹";
  return c >= U'0' && c <= U'9' ? kRaised[c - U'0'] : c;
}

Style style_of(const PageObject& text, const Shown& shown, size_t page) {
  const pdfium::Matrix m = text.matrix();
  // Positive `a` and `d` rule out mirrored text and text turned upside down. As the whole test is
  // negated, a NaN is refused too.
  if (!(std::abs(m.b) <= kMaxSkew && std::abs(m.c) <= kMaxSkew && m.a > 0 && m.d > 0))
    throw Reason::Transformed;
  return {text.font(),
          text.font_size(),
          m.a,
          m.d,
          text.fill(),
          shown.state.char_space,
          shown.state.scale,
          shown.state.mode,
          shown.state.fill,
          shown.state.stroke,
          page};
}

}

const PageReading& LineFinder::load(size_t page) {
  auto found = pages_.find(page);
  if (found == pages_.end()) {
    // A map's entries do not move, so references returned earlier stay valid when further pages
    // are loaded.
    found = pages_.try_emplace(page, document_, file_, page).first;
    fonts_.collect(found->second);
  }
  return found->second;
}

Slot LineFinder::find(const rebuild::TextLine& line) {
  // For size 10 and a baseline at 100 the band runs from 96 to 109. Text belongs to the line if
  // its box's middle lies inside, so a neighbouring line that merely touches the band is left out.
  const Box band{{line.x0 - 1, line.x1 + 1}, {line.y - 0.4f * line.size, line.y + 0.9f * line.size}};
  const std::vector<PageObject>& objects = load(line.page).objects;
  Slot slot{line.page};
  slot.reach = std::numeric_limits<float>::infinity();
  Extent ink;
  for (size_t i = 0; i < objects.size(); ++i) {
    const Box box = Box::of(objects[i].bounds());
    const bool beside = box.up.overlaps(band.up) && box.across.low >= line.x1;
    if (objects[i].is_text()) {
      if (!band.holds(box.across.middle(), box.up.middle()) || !objects[i].is_visible()) {
        if (beside) slot.reach = std::fmin(slot.reach, box.across.low);
        continue;
      }
      slot.objects.push_back(i);
      ink.take(box.across);
    } else if (beside) {
      slot.reach = std::fmin(slot.reach, box.across.low);
    }
    // Noted rather than thrown, since `plan` looks up all lines of the block, even those before
    // the first edit. The first hazard found is kept.
    if (!objects[i].is_text() && box.overlaps(band) && !slot.hazard) {
      if (form_has_text(objects[i])) slot.hazard = Reason::TextInForm;
      if (!objects[i].is_form() && is_decoration(box, line)) slot.hazard = Reason::Decoration;
    }
  }
  if (slot.objects.empty()) throw Reason::NoText;
  slot.right = ink.high;
  return slot;
}

void LineFinder::read(const rebuild::TextLine& line, std::u32string_view block_text, Slot& slot,
                      Styles& styles, Places& places, Respelled& respelled) {
  const PageReading& page = load(line.page);
  std::vector<size_t> members = slot.objects;
  std::ranges::stable_sort(members, Ascending(), [&](size_t i) { return page.objects[i].matrix().e; });

  struct Drawn {
    char32_t value;
    Style style;
    float x;
    float y;
  };
  std::vector<Drawn> drawn;
  std::optional<float> first_letter;
  for (const size_t member : members) {
    const PageObject& object = page.objects[member];
    const Style style = style_of(object, page.shown(member), line.page);
    for (const pdfium::DrawnChar& c : page.characters) {
      // Spaces are skipped here and in the block's text below, so the two are compared by their
      // letters alone.
      if (c.object != object || text::is_space(c.value)) continue;
      drawn.push_back({c.value, style, c.x, c.y});
      if (!first_letter) first_letter = c.x;
    }
  }
  // The line's baseline is that of most of its letters, not that of a raised footnote number; such a
  // number keeps its height above it.
  slot.baseline = drawn.empty()
                      ? median(lists::map(members, [&](size_t i) { return page.objects[i].matrix().f; }))
                      : median(lists::map(drawn, &Drawn::y));
  for (Drawn& each : drawn) {
    // With baselines 100, 100, 100, 100 and 104 the median is 100, and the last letter gets a
    // raise of 4. A letter drawn lower gets a negative one.
    if (std::abs(each.y - slot.baseline) > kRaisedBy) each.style.raise = each.y - slot.baseline;
  }
  // Spaces in front of the words, as a typed page sets its indents, are no part of the line.
  slot.left = first_letter.value_or(page.objects[members.front()].matrix().e);

  auto next = drawn.begin();
  std::optional<size_t> first;
  for (size_t offset = line.start; offset < std::min(line.end, block_text.size()); ++offset) {
    if (text::is_space(block_text[offset])) continue;
    if (!first) slot.start = *(first = offset);
    if (next == drawn.end()) throw Reason::Mismatch;
    if (next->value != block_text[offset]) {
      // Where the text has "²" and the page a raised "2", the "2" is noted, so that the letter is
      // set as it was drawn. A "2" on the baseline is a mismatch.
      if (!next->style.raise || raised(next->value) != block_text[offset]) throw Reason::Mismatch;
      respelled[offset] = next->value;
    }
    styles[offset] = next->style;
    places[offset] = next++->x;
  }
  // The block has a broken word whole, without its hyphen.
  if (next != drawn.end() && next->value == '-') ++next;
  // Letters left over mean that the page draws more here than the text has.
  if (next != drawn.end()) throw Reason::Mismatch;
}

}
