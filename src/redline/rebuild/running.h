// Running heads: what repeats at the top or the foot of the pages, and their numbers.
#pragma once

#include "export/look.h"
#include "redline/rebuild/lines.h"

namespace quelmor::redline::rebuild {

// On how many pages something must stand to be running.
size_t min_running_pages(Pages pages);

// Whether each line is running.
std::vector<bool> running(Pages pages, Lines lines);

// One line of the header or the footer.
struct Head {
  bool top = false;
  float position = 0;  // from 0 at the foot of the page to 1 at its top
  exports::Running line;
};

// Whether something with that middle belongs in a head's centre.
inline bool is_centred(float middle, float page_width) {
  return std::abs(middle - page_width / 2) < 0.12f * page_width;
}

// The heads that the running lines make, with fields for the numbers that count pages.
std::vector<Head> headers(Pages pages, Lines running_lines, const Extents& body);

}
