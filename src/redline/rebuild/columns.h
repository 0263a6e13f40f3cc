// The two columns of prose that some pages are set in.
#pragma once

#include "redline/geometry.h"
#include "redline/rebuild/records.h"

namespace quelmor::redline::rebuild {

struct Columns {
  Extent span;                           // of every item that shows
  float split = 0;                       // the middle of the gutter
  std::array<Extent, 2> sides;           // the left column, then the right
  std::vector<const PdfItem*> spanning;  // such as a title; they belong to neither side
};

// Empty unless the page is two columns of prose, of much the same width, side by side. Items that show
// nothing are left out.
std::optional<Columns> find_columns(const PdfPage& page);

// Whether the item shows something on the page.
bool has_ink(const PdfItem& item);

// Two items whose baselines lie closer than this share a row.
float half_size(const PdfItem& item);

}
