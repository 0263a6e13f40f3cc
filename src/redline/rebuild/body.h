// The measures of a PDF's body text, against which single lines are judged.
#pragma once

#include "export/blocks.h"
#include "export/look.h"
#include "redline/rebuild/lines.h"

namespace quelmor::redline::rebuild {

// "TimesNewRomanPS-BoldMT" is of the family "Times New Roman".
std::optional<std::string> family(std::string_view font);

struct Body {
  // There must be a line.
  Body(Pages pages, Lines lines);

  exports::Align align(const Line& line) const;

  // Whether the line is set in a face whose letters are all of one width, as a code listing is, where the
  // body's text is not: its lines are kept as they stand.
  bool is_listing(const Line& line) const;

  // The size that the lines are set in, where it is smaller than the body's, as a note's or a footer's is.
  std::optional<float> smaller_size(Lines some) const;
  // The family of the face that most of the lines' letters are set in, where it is not the body's, as a
  // caption's may be.
  std::optional<std::string> other_face(Lines some) const;

  // With its page, margins, font and sizes.
  exports::Look look() const;

  Pages pages;
  Lines lines;
  float size;    // the commonest
  Extent width;  // from the left edge to where most full lines end
  float pitch;   // from one baseline to the next
  bool monospaced;
  std::optional<std::string> font;  // the family of the face of most of its letters
};

// As a font's name says: "Courier", "LiberationMono", "CMTT9".
bool is_monospaced(std::string_view font);

}
