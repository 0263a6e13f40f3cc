// Which font can draw a word. An embedded font is often a subset, so it is trusted only with the
// characters that the document already shows in it.
#pragma once

#include <set>

#include "platform/pdf_document.h"

namespace quelmor::redline::inplace {

// The look of a text object.
struct Style {
  pdfium::FontId font = nullptr;
  float size = 0;
  float scale_x = 1;
  float scale_y = 1;
  pdfium::Colour fill{};

  bool operator==(const Style&) const = default;
};

class Fonts {
 public:
  explicit Fonts(pdfium::PdfDocument& document) : document_(document) {}

  // Adds what the page shows to what is known. Other pages are read only when that is not enough.
  void collect(std::span<const pdfium::DrawnChar> characters);

  // The font itself, or else the standard font that is most like it. Throws `Reason::NoFont`.
  pdfium::FontId font_for(std::string_view word, pdfium::FontId font);

  // To the right edge of what the text draws.
  float measure(std::string_view text, const Style& style) const;
  // To where the text after it would begin.
  float advance(std::string_view text, const Style& style) const;
  float space_width(const Style& style);

 private:
  bool shows(pdfium::FontId font, std::string_view text);

  pdfium::PdfDocument& document_;
  std::map<pdfium::FontId, std::set<char32_t>> shown_;
  size_t pages_read_ = 0;
};

}
