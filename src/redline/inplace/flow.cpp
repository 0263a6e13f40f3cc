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
  float room = line.slot.right - line.start();
  for (const SetWord& set : std::span(line.words).subspan(line.pinned)) room -= set.word.width;
  return room;
}

// The spaces that the words take that are not pinned, with so many more of them: one before each but the
// first of the line.
size_t gaps_in(const SetLine& line, size_t more = 0) {
  const size_t free = line.words.size() - line.pinned + more;
  if (free == 0) return 0;
  return line.pinned > 0 ? free : free - 1;
}

// A line that held its words holds them again: one space before each word but the first, and in a
// justified block a space as narrow as it may become when spread.
bool fits(const Word& word, const SetLine& line, const Plan& plan) {
  const float space = plan.justified ? kJustifiedGaps.low * plan.space : plan.space;
  return gaps_in(line, 1) * space + word.width <= room_in(line) + kOverhang;
}

void position(SetLine& line, float space, bool flush) {
  float gap = space;
  if (const size_t gaps = gaps_in(line); gaps > 0 && line.words.size() > line.pinned) {
    const float spread = room_in(line) / gaps;
    if (flush && kJustifiedGaps.holds(spread / space)) gap = spread;
    // The last line of a justified block may hold its words only with its spaces narrowed.
    if (!flush && spread < space) gap = std::fmax(spread, kJustifiedGaps.low * space);
  }
  float x = line.start() + (line.pinned > 0 ? gap : 0);
  for (size_t i = 0; i < line.words.size(); ++i) {
    SetWord& set = line.words[i];
    if (i < line.pinned) {
      set.x = *set.word.pinned_at;
      continue;
    }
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
    if (word.pinned_at && current == 0 && line.pinned == line.words.size()) {
      line.words.push_back({word});
      line.pinned_end = *word.pinned_at + word.width;
      ++line.pinned;
      continue;
    }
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
