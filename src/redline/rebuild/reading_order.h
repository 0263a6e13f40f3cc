// The order in which a page is read.
#pragma once

#include "redline/rebuild/records.h"

namespace quelmor::redline::rebuild {

// Where an item is taken to stand.
struct ItemPlace {
  size_t index = 0;
  float x0 = 0;
  float x1 = 0;
};

// Every item, in the page's own order and place unless the page is two columns of prose. Those are read
// one after the other, and stretched so that they look like a single column of the page's width.
std::vector<ItemPlace> reading_order(const PdfPage& page);

}
