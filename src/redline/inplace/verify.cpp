#include "redline/inplace/verify.h"

#include "base/lists.h"
#include "base/text.h"
#include "redline/inplace/inplace.h"

namespace quelmor::redline::inplace {
namespace {

constexpr size_t kPixelsAcross = 1000;
constexpr float kBoxMargin = 3;
constexpr int kColourNoise = 48;
constexpr size_t kPixelsPerStray = 5000;

bool differ(const uint8_t* a, const uint8_t* b) {
  return !std::equal(a, a + 3, b, [](int x, int y) { return std::abs(x - y) <= kColourNoise; });
}

bool unchanged_elsewhere(const pdfium::PdfPage& old_page, const pdfium::PdfPage& new_page,
                         std::span<const Box> boxes) {
  const pdfium::Picture before = old_page.render(kPixelsAcross);
  const pdfium::Picture after = new_page.render(kPixelsAcross);
  if (before.height != after.height) return false;

  const auto edited =
      lists::map(boxes, [scale = before.width / old_page.width(), top = old_page.height()](Box box) {
        return Box{{(box.across.low - kBoxMargin) * scale, (box.across.high + kBoxMargin) * scale},
                   {(top - box.up.high - kBoxMargin) * scale, (top - box.up.low + kBoxMargin) * scale}};
      });
  const size_t pixels = before.width * before.height;
  size_t strays = 0;
  for (size_t i = 0; i < pixels; ++i) {
    if (!differ(&before.pixels[4 * i], &after.pixels[4 * i])) continue;
    strays += std::ranges::none_of(
        edited, [&](const Box& box) { return box.holds(i % before.width, i / before.width); });
  }
  return strays <= pixels / kPixelsPerStray;
}

// The library takes text in a font that it cannot encode or write, and says nothing.
bool ends_with_words(const pdfium::PdfPage& page, const std::vector<std::string>& words) {
  const std::vector<pdfium::PageObject> objects = page.objects();
  if (objects.size() < words.size()) return false;
  const auto added = std::span(objects).last(words.size());
  std::vector<std::string> shown(words.size());
  for (const pdfium::DrawnChar& drawn : page.characters()) {
    const auto object = std::ranges::find(added, drawn.object);
    if (object != added.end()) text::append(shown[object - added.begin()], drawn.value);
  }
  return shown == words;
}

}

void verify(const pdfium::Library& library, ByteView old_file, ByteView new_file,
            const std::map<size_t, Rewritten>& pages) {
  pdfium::PdfDocument before(library, old_file);
  pdfium::PdfDocument after(library, new_file);
  if (before.page_count() != after.page_count()) throw Reason::Changed;
  for (const auto& [index, rewritten] : pages) {
    const pdfium::PdfPage page(after, index);
    if (!unchanged_elsewhere({before, index}, page, rewritten.boxes)) throw Reason::Changed;
    if (!ends_with_words(page, rewritten.words)) throw Reason::Mismatch;
  }
}

}
