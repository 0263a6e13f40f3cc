#include "redline/inplace/page_line.h"

#include "base/lists.h"
#include "base/text.h"
#include "redline/inplace/box.h"
#include "redline/inplace/inplace.h"

namespace quelmor::redline::inplace {
namespace {

using pdfium::PageObject;

constexpr float kMaxSkew = 0.001;

bool form_has_text(const PageObject& object) {
  return object.is_form() && std::ranges::any_of(object.children(), [](const PageObject& child) {
           return child.is_text() || form_has_text(child);
         });
}

// Like an underline or a strike-through.
bool is_decoration(const Box& box, const rebuild::TextLine& line) {
  return box.up.length() < 0.5f * line.size && box.up.low > line.y - 0.7f * line.size;
}

Style style_of(const PageObject& text) {
  const pdfium::Matrix m = text.matrix();
  if (!(std::abs(m.b) <= kMaxSkew && std::abs(m.c) <= kMaxSkew && m.a > 0 && m.d > 0))
    throw Reason::Transformed;
  return {text.font(), text.font_size(), m.a, m.d, text.fill()};
}

}

const LineFinder::LoadedPage& LineFinder::load(size_t page) {
  if (!pages_.contains(page)) {
    fonts_.collect(pages_.emplace(page, LoadedPage{{document_, page}}).first->second.characters);
  }
  return pages_.at(page);
}

Slot LineFinder::find(const rebuild::TextLine& line) {
  const Box band{{line.x0 - 1, line.x1 + 1}, {line.y - 0.4f * line.size, line.y + 0.9f * line.size}};
  const std::vector<PageObject>& objects = load(line.page).objects;
  Slot slot{line.page};
  Extent ink;
  for (size_t i = 0; i < objects.size(); ++i) {
    const Box box = Box::of(objects[i].bounds());
    if (objects[i].is_text()) {
      if (!band.holds(box.across.middle(), box.up.middle()) || !objects[i].is_visible()) continue;
      slot.objects.push_back(i);
      ink.take(box.across);
    } else if (box.overlaps(band)) {
      if (form_has_text(objects[i])) throw Reason::TextInForm;
      if (!objects[i].is_form() && is_decoration(box, line)) throw Reason::Decoration;
    }
  }
  if (slot.objects.empty()) throw Reason::NoText;
  slot.right = ink.high;
  return slot;
}

void LineFinder::read(const rebuild::TextLine& line, std::u32string_view block_text, Slot& slot,
                      Styles& styles) {
  const LoadedPage& page = load(line.page);
  auto members = lists::map(slot.objects, [&](size_t index) { return page.objects[index]; });
  std::ranges::stable_sort(members, Ascending(), [](const PageObject& text) { return text.matrix().e; });
  slot.left = members.front().matrix().e;
  slot.baseline = median(lists::map(members, [](const PageObject& text) { return text.matrix().f; }));

  std::vector<std::pair<char32_t, Style>> drawn;
  for (const PageObject& member : members) {
    const Style style = style_of(member);
    for (const pdfium::DrawnChar& c : page.characters) {
      if (c.object == member && !text::is_space(c.value)) drawn.emplace_back(c.value, style);
    }
  }

  auto next = drawn.begin();
  for (size_t offset = line.start; offset < std::min(line.end, block_text.size()); ++offset) {
    if (text::is_space(block_text[offset])) continue;
    if (next == drawn.end() || next->first != block_text[offset]) throw Reason::Mismatch;
    styles[offset] = next++->second;
  }
  // The block has a broken word whole, without its hyphen.
  if (next != drawn.end() && next->first == '-') ++next;
  if (next != drawn.end()) throw Reason::Mismatch;
}

}
