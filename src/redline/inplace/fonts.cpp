#include "redline/inplace/fonts.h"

#include "base/text.h"
#include "redline/inplace/inplace.h"

namespace quelmor::redline::inplace {
namespace {

// Plain, bold, italic, and both.
using Family = std::array<const char*, 4>;
constexpr Family kTimes{"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"};
constexpr Family kSans{"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};
constexpr Family kCourier{"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};

bool is_in_standard_fonts(char32_t c) {
  return c < 0x100 || text::one_of<U'‘', U'’', U'“', U'”', U'–', U'—', U'…', U'€', U'•'>(c);
}

const char* standard_font_like(std::string_view base_name) {
  const std::string name = text::lower(base_name.substr(base_name.rfind('+') + 1));
  const auto has = [&](auto... parts) { return (text::contains(name, parts) || ...); };
  const size_t face = has("bold", "black", "heavy", "demi") + 2 * has("italic", "oblique");
  if (has("times")) return kTimes[face];
  if (has("arial", "helvetica", "liberationsans", "arimo")) return kSans[face];
  if (has("courier")) return kCourier[face];
  throw Reason::NoFont;
}

}

void Fonts::collect(std::span<const pdfium::DrawnChar> characters) {
  for (const pdfium::DrawnChar& drawn : characters) {
    if (!drawn.in_ligature) shown_[drawn.object.font()].insert(drawn.value);
  }
}

bool Fonts::shows(pdfium::FontId font, std::string_view text) {
  const std::set<char32_t>& shown = shown_[font];
  while (!text::all_chars(text, [&](char32_t c) { return shown.contains(c); })) {
    if (pages_read_ == document_.page_count()) return false;
    try {
      collect(pdfium::PdfPage(document_, pages_read_++).characters());
    } catch (const pdfium::Failure&) {
      pages_read_ = document_.page_count();  // a broken page elsewhere need not stop the edit
    }
  }
  return true;
}

pdfium::FontId Fonts::font_for(std::string_view word, pdfium::FontId font) {
  if (shows(font, word)) return font;
  if (!text::all_chars(word, is_in_standard_fonts)) throw Reason::NoFont;
  return document_.standard_font(standard_font_like(document_.base_name(font)));
}

float Fonts::measure(std::string_view text, const Style& style) const {
  return pdfium::NewText(document_, style.font, style.size, text).bounds().right * style.scale_x;
}

float Fonts::advance(std::string_view text, const Style& style) const {
  // The first letter, which the font has, is as wide at the end as it is alone.
  const std::string_view letter = text.substr(0, text::char_at(text, 0).end);
  return measure(text::concat(text, letter), style) - measure(letter, style);
}

float Fonts::space_width(const Style& style) {
  const float em = style.size * style.scale_x;
  const float measured = shows(style.font, "n n") ? measure("n n", style) - measure("nn", style) : 0;
  return measured > 0 && measured < em ? measured : em / 4;
}

}
