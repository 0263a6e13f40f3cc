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

// One for each slot; the last ones are empty when the text has shrunk. Throws `Reason::TooLong`.
std::vector<SetLine> flow(const Plan& plan);

}
