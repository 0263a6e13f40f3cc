/*
 * Builds the error that PDF code throws, and merges one set of marks into another at an offset.
 */
#include "export/pdf/drawing.h"

namespace quelmor::exports::pdf {

AppError pdf_error() {
  return {"export.pdf", "The PDF could not be built. Try again, or save it as Word."};
}

void Drawing::add(Drawing other, double right, double down) {
  for (GlyphRun& run : other.runs) {
    for (cairo_glyph_t& glyph : run.glyphs) {
      glyph.x += right;
      glyph.y += down;
    }
    // Only glyph positions move: the clusters count bytes and glyphs, not places, so they stay
    // valid.
    runs.push_back(std::move(run));
  }
  for (const Hairline& line : other.lines) {
    lines.push_back({line.x1 + right, line.y1 + down, line.x2 + right, line.y2 + down, line.grey});
  }
  for (PictureAt picture : other.pictures) {
    picture.x += right;
    picture.y += down;
    pictures.push_back(picture);
  }
}

}
