// Setting a plan's words into its lines.
#pragma once

#include "redline/inplace/plan.h"

namespace quelmor::redline::inplace {

struct SetWord {
  Word word;
  float x = 0;
};

struct SetLine {
  Slot slot;
  std::vector<SetWord> words;
};

// One for each slot that changes; the last ones are empty when the text has shrunk. A line that would start
// with the letter that it started with, once every edit lies before it, stays as it is, and so do the lines
// after it. Throws `Reason::TooLong`, or what keeps a changed line from being written anew.
std::vector<SetLine> flow(const Plan& plan);

}
