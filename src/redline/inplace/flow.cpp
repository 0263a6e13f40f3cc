#include "redline/inplace/flow.h"

#include "base/lists.h"
#include "redline/geometry.h"
#include "redline/inplace/inplace.h"

namespace quelmor::redline::inplace {
namespace {

constexpr float kOverhang = 0.5;
constexpr Extent kJustifiedGaps{0.8, 3};  // in spaces

// What the words leave of the line's width.
float room_in(const SetLine& line) {
  float room = line.slot.right - line.slot.left;
  for (const SetWord& set : line.words) room -= set.word.width;
  return room;
}

// A line that held its words holds them again: one space before each word but the first, and in a
// justified block a space as narrow as it may become when spread.
bool fits(const Word& word, const SetLine& line, const Plan& plan) {
  const float space = plan.justified ? kJustifiedGaps.low * plan.space : plan.space;
  return line.words.size() * space + word.width <= room_in(line) + kOverhang;
}

void position(SetLine& line, float space, bool flush) {
  float gap = space;
  if (line.words.size() >= 2) {
    const float spread = room_in(line) / (line.words.size() - 1);
    if (flush && kJustifiedGaps.holds(spread / space)) gap = spread;
    // The last line of a justified block may hold its words only with its spaces narrowed.
    if (!flush && spread < space) gap = std::fmax(spread, kJustifiedGaps.low * space);
  }
  for (float x = line.slot.left; SetWord & set : line.words) {
    set.x = x;
    x += set.word.width + gap;
  }
}

std::vector<SetLine> checked(std::vector<SetLine> lines) {
  for (const SetLine& line : lines) {
    if (line.slot.hazard) throw *line.slot.hazard;
    for (const SetWord& set : line.words) {
      if (set.word.unfit) throw *set.word.unfit;
    }
  }
  return lines;
}

}

std::vector<SetLine> flow(const Plan& plan) {
  std::vector<SetLine> lines = lists::map(plan.slots, [](const Slot& slot) { return SetLine{slot}; });
  size_t current = 0;
  for (const Word& word : plan.words) {
    SetLine& line = lines[current];
    const bool wraps = word.line_breaks == 0 && !line.words.empty() && !fits(word, line, plan);
    if (wraps || word.line_breaks > 0) position(line, plan.space, wraps && plan.justified);
    const size_t next = current + wraps + word.line_breaks;
    if (next != current && next < lines.size() && word.first_old == lines[next].slot.start &&
        lines[next].slot.start >= plan.edited_to) {
      lines.resize(next);
      return checked(std::move(lines));
    }
    current = next;
    if (current >= lines.size() || !fits(word, lines[current], plan)) throw Reason::TooLong;
    lines[current].words.push_back({word});
  }
  position(lines[current], plan.space, false);
  return checked(std::move(lines));
}

}
