// An area of a page, in points.
#pragma once

#include "platform/pdf_document.h"
#include "redline/geometry.h"

namespace quelmor::redline::inplace {

// By default it is inside out on both axes, and holds no point until it takes a rectangle.
struct Box {
  static Box of(const pdfium::Rect& rect) { return {{rect.left, rect.right}, {rect.bottom, rect.top}}; }

  // An edge that is not a number leaves that side as it was.
  void take(const pdfium::Rect& rect) {
    across.take(rect.left, rect.right);
    up.take(rect.bottom, rect.top);
  }

  bool holds(float x, float y) const { return across.holds(x) && up.holds(y); }
  bool overlaps(const Box& other) const { return across.overlaps(other.across) && up.overlaps(other.up); }

  Extent across;
  Extent up;
};

}
