/*
 * Opens the old and the new file afresh and compares each rewritten page, as a picture and as
 * text. Outside the edited boxes the two pictures must agree but for a few stray pixels; the text
 * objects written for the new words must read back as exactly those words. The first check that
 * fails throws, so a page that fails both is reported as `Reason::Changed`.
 */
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

// Compares the first three of a pixel's four bytes; a channel may be off by 48, and from 49 on the
// pixel counts as changed.
bool differ(const uint8_t* a, const uint8_t* b) {
  return !std::equal(a, a + 3, b, [](int x, int y) { return std::abs(x - y) <= kColourNoise; });
}

// A box of the page's own space, in pixels of its picture, which shows the page turned as it is meant to be
// seen and counts rows from the top.
Box in_picture(const pdfium::PdfPage& page, const pdfium::Picture& picture, Box box) {
  // `page.width()` is the width as shown, so an odd number of turns swaps the sides back: a page
  // shown 792 wide and 612 high has an unturned width of 612.
  const int turns = page.quarter_turns();
  const float width = turns % 2 ? page.height() : page.width(),
              height = turns % 2 ? page.width() : page.height();
  const float scale = picture.width / page.width();
  const auto shown = [&](float x, float y) -> std::pair<float, float> {
    switch (turns) {
      case 1: return {y, x};
      case 2: return {width - x, y};
      case 3: return {height - y, width - x};
      default: return {x, height - y};
    }
  };
  Box pixels;
  // All four corners are taken, since a turn or the flip of rows can make a low edge the high one.
  for (const float x : {box.across.low - kBoxMargin, box.across.high + kBoxMargin}) {
    for (const float y : {box.up.low - kBoxMargin, box.up.high + kBoxMargin}) {
      const auto [across, down] = shown(x, y);
      pixels.across.take(across * scale, across * scale);
      pixels.up.take(down * scale, down * scale);
    }
  }
  return pixels;
}

bool unchanged_elsewhere(const pdfium::PdfPage& old_page, const pdfium::PdfPage& new_page,
                         std::span<const Box> boxes) {
  const pdfium::Picture before = old_page.render(kPixelsAcross);
  const pdfium::Picture after = new_page.render(kPixelsAcross);
  if (before.height != after.height) return false;

  const auto edited = lists::map(boxes, [&](const Box& box) { return in_picture(old_page, before, box); });
  const size_t pixels = before.width * before.height;
  size_t strays = 0;
  for (size_t i = 0; i < pixels; ++i) {
    if (!differ(&before.pixels[4 * i], &after.pixels[4 * i])) continue;
    strays += std::ranges::none_of(
        edited, [&](const Box& box) { return box.holds(i % before.width, i / before.width); });
  }
  // A picture of 1000 by 1400 pixels may have 1,400,000 / 5000 = 280 strays.
  return strays <= pixels / kPixelsPerStray;
}

// The library takes codes that a font cannot draw, and says nothing.
bool shows_words(const pdfium::PdfPage& page, const std::vector<std::pair<size_t, std::string>>& words) {
  std::vector<pdfium::PageObject> texts;
  for (const pdfium::PageObject& object : page.objects()) {
    if (object.is_text()) texts.push_back(object);
  }
  std::map<uintptr_t, std::string> shown;
  for (const pdfium::DrawnChar& drawn : page.characters())
    text::append(shown[drawn.object.key()], drawn.value);
  return std::ranges::all_of(words, [&](const auto& word) {
    // An object for which no character was read gives an empty string here, and so fails a word
    // that has letters.
    return word.first < texts.size() && shown[texts[word.first].key()] == word.second;
  });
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
    if (!shows_words(page, rewritten.words)) throw Reason::Mismatch;
  }
}

}
