// Which font can draw a word, and the codes that draw it. An embedded font is often a subset, so it is
// trusted only with the characters that the document already shows in it, in the codes that show them.
#pragma once

#include <set>

#include "redline/inplace/reading.h"

namespace quelmor::redline::inplace {

// The look of a text object, as its page draws it.
struct Style {
  pdfium::FontId font = nullptr;
  float size = 0;
  float scale_x = 1;  // of the object's matrix, so in the page's space
  float scale_y = 1;
  pdfium::Colour fill{};
  // As the content gives them.
  double char_space = 0;
  double horizontal = 100;
  int mode = 0;
  std::string fill_operators;
  std::string stroke_operators;
  size_t page = 0;  // where the colours' names are found
  float raise = 0;  // above the line's baseline, as a footnote number is

  bool operator==(const Style&) const = default;
};

class Fonts {
 public:
  Fonts(pdfium::PdfDocument& document, const pdf::PdfObjects& file) : document_(document), file_(file) {}

  // Adds what the page shows to what is known. Other pages are read only when that is not enough.
  void collect(const PageReading& page);

  // The font itself, else another subset of its face that has the letters, else the standard font that is
  // most like it. Throws a `Refusal` that names the letters that the font lacks.
  pdfium::FontId font_for(std::string_view word, pdfium::FontId font);

  // The codes of the word's letters, which `font_for` has found.
  std::string codes(std::string_view word, pdfium::FontId font) const;
  // Null for a standard font.
  const pdf::FontEntry* entry(pdfium::FontId font) const;
  // The name of a standard font, or null.
  const std::string* standard(pdfium::FontId font) const;

  // To the right edge of what the text draws.
  float measure(std::string_view text, const Style& style) const;
  // To where the text after it would begin.
  float advance(std::string_view text, const Style& style) const;
  float space_width(const Style& style);

 private:
  struct Known {
    std::map<char32_t, std::string> codes;
    std::optional<pdf::FontEntry> entry;
    std::string face;  // the base name without a subset's prefix
  };

  bool shows(pdfium::FontId font, std::string_view text);
  // Whether the code of the letter in the font is known, once the pages that show it have been read.
  bool learn(pdfium::FontId font, char32_t letter);
  std::optional<pdfium::FontId> same_face(pdfium::FontId font, std::string_view text);
  const std::string& face(pdfium::FontId font);
  // Pages are first looked through for their letters alone, and read whole only where a letter that is
  // wanted is shown.
  bool look_through_another_page();

  pdfium::PdfDocument& document_;
  const pdf::PdfObjects& file_;
  std::map<pdfium::FontId, Known> known_;
  std::map<pdfium::FontId, std::string> standard_;
  std::set<size_t> pages_read_;
  // Where each font shows each letter.
  std::map<pdfium::FontId, std::map<char32_t, std::vector<size_t>>> shown_on_;
  size_t pages_looked_through_ = 0;
};

}
