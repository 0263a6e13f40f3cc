/*
 * Pairs PDFium's text objects with the operators libqpdf found, in order, and checks that each
 * pair starts at the same place. The pairing is all or nothing: one misfit leaves `shown_of`
 * empty, and `shown` then throws for whichever object is asked for.
 */
#include "redline/inplace/reading.h"

#include <cmath>

#include "redline/inplace/inplace.h"

namespace quelmor::redline::inplace {
namespace {

// Points, and a share of the coordinate for the rounding of large ones: PDFium works in single precision.
constexpr double kSamePlace = 0.05;
// At a coordinate of 5000 the two may differ by 0.05 + 0.05 = 0.1.
constexpr double kSamePlaceShare = 1e-5;

bool same_place(double ours, float its) {
  return std::abs(ours - its) <= kSamePlace + kSamePlaceShare * std::abs(ours);
}

std::optional<PageContent> content_of(const pdf::PdfObjects& file, size_t index) try {
  return PageContent(file.content(index));
} catch (const pdf::Failure&) {
  return std::nullopt;
}

}

PageReading::PageReading(pdfium::PdfDocument& document, const pdf::PdfObjects& file, size_t index)
    : index(index),
      page(document, index),
      objects(page.objects()),
      characters(page.characters()),
      content(content_of(file, index)) {
  if (!content) return;
  std::map<size_t, size_t> matched;
  size_t next = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i].is_text()) continue;
    if (next == content->drawn.size()) return;
    const Shown& shown = content->shown[content->drawn[next]];
    // An entry without an origin is paired by its order alone.
    if (const auto origin = shown.origin()) {
      const pdfium::Matrix m = objects[i].matrix();
      if (!same_place(origin->first, m.e) || !same_place(origin->second, m.f)) return;
    }
    matched.emplace(i, content->drawn[next++]);
  }
  // Operators left over mean that PDFium saw fewer text objects, so the pairs are dropped.
  if (next == content->drawn.size()) shown_of = std::move(matched);
}

const Shown& PageReading::shown(size_t object) const {
  const auto found = shown_of.find(object);
  if (found == shown_of.end()) throw Reason::Mismatch;
  return content->shown[found->second];
}

}
