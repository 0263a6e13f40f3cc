// A line of the rebuilt document, found again among the objects of its page.
#pragma once

#include "redline/inplace/fonts.h"
#include "redline/inplace/inplace.h"
#include "redline/rebuild/rebuilt.h"

namespace quelmor::redline::inplace {

// A line that is to be written anew.
struct Slot {
  size_t page = 0;
  std::vector<size_t> objects;  // indices into the page's
  float baseline = 0;
  float left = 0;    // where its first letter is drawn
  float right = 0;   // how far its words may reach when set flush
  float reach = 0;   // how far they may reach otherwise: into the free space of its column
  size_t start = 0;  // the offset in the block's text of its first letter
  // What would be left behind if the line were written anew: `Reason::Decoration` or
  // `Reason::TextInForm`.
  std::optional<Reason> hazard;
};

// The style of the block's characters, by their offset.
using Styles = std::map<size_t, Style>;
// Where the block's characters are drawn on their lines, by their offset.
using Places = std::map<size_t, float>;
// The characters that the page draws otherwise than the block's text reads them: a superscript digit is
// a digit drawn raised.
using Respelled = std::map<size_t, char32_t>;

// Throws a `Reason` for a line that cannot be rewritten.
class LineFinder {
 public:
  LineFinder(pdfium::PdfDocument& document, const pdf::PdfObjects& file, Fonts& fonts)
      : document_(document), file_(file), fonts_(fonts) {}

  // The slot with its objects, and as far right as they reach. Nothing else may be drawn into the line.
  Slot find(const rebuild::TextLine& line);

  // Completes the slot, once its objects prove upright and show the line's part of the block's text.
  void read(const rebuild::TextLine& line, std::u32string_view block_text, Slot& slot, Styles& styles,
            Places& places, Respelled& respelled);

  const PageReading& load(size_t page);

 private:
  pdfium::PdfDocument& document_;
  const pdf::PdfObjects& file_;
  Fonts& fonts_;
  std::map<size_t, PageReading> pages_;
};

}
