// The text items of a PDF, gathered into lines.
#pragma once

#include "redline/geometry.h"
#include "redline/rebuild/records.h"

namespace quelmor::redline::rebuild {

// An item on its line. On a page of two columns, x0 and x1 are those of the stretched column.
struct Piece {
  const PdfItem* item = nullptr;
  size_t index = 0;  // among its page's items
  std::string text;  // the item's, with a blank for each character that a Word file cannot hold
  bool blank = false;
  float x0 = 0;
  float x1 = 0;
};

// Pieces that stand close together, like a cell of a table. The first is not blank.
struct Segment {
  std::string text() const;  // trimmed

  std::vector<const Piece*> pieces;
  Extent ink;
};

struct Line {
  void add(Piece piece);

  // The pieces' texts in a row.
  std::string text() const;
  // Whether all that is not blank is bold.
  bool bold() const;
  std::vector<Segment> segments() const;

  size_t page = 0;
  float y = 0;
  float size = 0;  // the largest on the line
  bool blank = true;
  float left = 0;  // of what is not blank
  float right = 0;
  std::vector<Piece> pieces;
};

using Lines = std::span<const Line>;

// In reading order. They point into the pages.
std::vector<Line> lines(Pages pages);

// The lowest and highest baseline of each page that has a line which is not flagged.
using Extents = std::map<size_t, Extent>;
Extents extents(Lines lines, const std::vector<bool>& flags);

}
