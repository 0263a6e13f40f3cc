#include "redline/inplace/reading.h"

#include <cmath>

#include "redline/inplace/inplace.h"

namespace quelmor::redline::inplace {
namespace {

constexpr float kSamePlace = 0.05;  // points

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
    if (const auto origin = shown.origin()) {
      const pdfium::Matrix m = objects[i].matrix();
      if (!(std::abs(origin->first - m.e) <= kSamePlace && std::abs(origin->second - m.f) <= kSamePlace))
        return;
    }
    matched.emplace(i, content->drawn[next++]);
  }
  if (next == content->drawn.size()) shown_of = std::move(matched);
}

const Shown& PageReading::shown(size_t object) const {
  const auto found = shown_of.find(object);
  if (found == shown_of.end()) throw Reason::Mismatch;
  return content->shown[found->second];
}

}
