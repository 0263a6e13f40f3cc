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

// One for each slot that changes; the last ones are empty when the text has shrunk. Each word stays on its
// own line unless that line can no longer hold it, its spaces narrowed as far as the plan lets them: then it
// goes down to the next. Only a line left empty takes words up from the next. The first line that neither
// gives nor takes a word, once every edit lies before it, stays as it is, and so do the lines after it. A
// line set flush spreads one spacing to the right edge, or keeps plain spaces where the edit left it too
// short to spread; any other may grow into the free space of its column. Throws `Reason::TooLong`,
// `Reason::OtherPage` when a page without an edit would change, or what keeps a changed line from being
// written anew.
std::vector<SetLine> flow(const Plan& plan);

}
