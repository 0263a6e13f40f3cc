// The pictures of a PDF: which are kept, which are running, and where the others go among the text.
#pragma once

#include "redline/rebuild/rebuilt.h"
#include "redline/rebuild/running.h"

namespace quelmor::redline::rebuild {

// One occurrence of a picture.
struct Shown {
  float right() const { return x + width; }
  float top() const { return y + height; }

  size_t page = 0;
  size_t picture = 0;  // an index into the look's pictures
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool is_page = false;  // it fills its page, as a scan does
};

// Leaves out specks, what is no PNG file, and the background of a page with text. Adds each file once.
std::vector<Shown> kept_pictures(Pages pages, const Extents& body, std::vector<Bytes>& files);

// Takes those out of `shown` that repeat above or below the body.
std::vector<Head> running_pictures(Pages pages, const Extents& body, std::vector<Shown>& shown);

// Puts pictures that stood side by side into one block, before the first text that began below their top.
// The look must have its page and margins; the spots go on naming their blocks.
void merge_pictures(Rebuilt& rebuilt, Lines body, std::span<const Shown> shown);

}
