// Setting a plan's words into its lines.
#pragma once

#include "redline/inplace/plan.h"

namespace quelmor::redline::inplace {

struct SetWord {
  Word word;
  float x = 0;
};

struct SetLine {
  // Where the words that are not pinned may start.
  float start() const { return pinned > 0 ? pinned_end : slot.left; }

  Slot slot;
  std::vector<SetWord> words;
  size_t pinned = 0;  // the first words, which stay where they were
  float pinned_end = 0;
};

// One for each slot that changes; the last ones are empty when the text has shrunk. A line that would start
// with the letter that it started with, once every edit lies before it, stays as it is, and so do the lines
// after it. Throws `Reason::TooLong`, or what keeps a changed line from being written anew.
std::vector<SetLine> flow(const Plan& plan);

}
