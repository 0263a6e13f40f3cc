#include "redline/inplace/flow.h"

#include <deque>

#include "base/lists.h"
#include "redline/geometry.h"
#include "redline/inplace/inplace.h"

namespace quelmor::redline::inplace {
namespace {

constexpr float kOverhang = 0.5;
constexpr float kWidestSpread = 3;  // in spaces

// The line of the block that each word was on; a new word goes with the word before it.
std::vector<std::vector<Word>> by_home_line(const Plan& plan) {
  std::vector<std::vector<Word>> homes(plan.slots.size());
  size_t home = 0;
  for (const Word& word : plan.words) {
    if (word.first_old) {
      while (home + 1 < plan.slots.size() && plan.slots[home + 1].start <= *word.first_old) ++home;
    }
    homes[home].push_back(word);
  }
  return homes;
}

// The gaps before the words that are not pinned, in spaces: none before the first word of a line.
float gaps_in(std::span<const Word> words, size_t pinned) {
  float gaps = 0;
  for (size_t i = std::max<size_t>(pinned, 1); i < words.size(); ++i) gaps += words[i].gap;
  return gaps;
}

class Setter {
 public:
  explicit Setter(const Plan& plan) : plan_(plan), homes_(by_home_line(plan)) {}

  std::vector<SetLine> set() {
    std::deque<Word> carried;
    for (size_t i = 0; i < plan_.slots.size(); ++i) {
      const Slot& slot = plan_.slots[i];
      if (i > 0 && carried.empty() && !pulled_from_[i] && slot.start >= plan_.edited_to) break;
      if (i > 0 && !lists::contains(edited_pages(), slot.page)) throw Reason::OtherPage;
      std::deque<Word> words(carried.begin(), carried.end());
      words.insert(words.end(), homes_[i].begin() + pulled_from_[i], homes_[i].end());
      carried.clear();
      SetLine& line = lines_.emplace_back(SetLine{slot});
      take(line, words, i);
      carried = std::move(words);
    }
    if (!carried.empty()) throw Reason::TooLong;
    const bool ends_block = lines_.size() == plan_.slots.size() && !plan_.runs_on;
    for (size_t i = 0; i < lines_.size(); ++i) {
      const bool last_with_words =
          ends_block && std::all_of(lines_.begin() + i + 1, lines_.end(),
                                    [](const SetLine& later) { return later.words.empty(); });
      position(lines_[i], plan_.justified && !last_with_words && !broken_after_[i]);
    }
    return checked(std::move(lines_));
  }

 private:
  const std::vector<size_t>& edited_pages() {
    if (edited_pages_.empty()) {
      for (const Slot& slot : plan_.slots) {
        if (&slot == &plan_.slots.front() || slot.start < plan_.edited_to) edited_pages_.push_back(slot.page);
      }
    }
    return edited_pages_;
  }

  // Where the words of a line set flush may reach, and those of a ragged one.
  float limit(const SetLine& line, bool flush) const {
    return (flush ? line.slot.right : std::fmax(line.slot.right, line.slot.reach)) + kOverhang;
  }

  float width_of(std::span<const Word> words, size_t pinned, float start, float space) const {
    float width = start;
    for (const Word& word : words.subspan(pinned)) width += word.width;
    return width + gaps_in(words, pinned) * space;
  }

  bool fits(const SetLine& line, const std::vector<Word>& words, bool flush) const {
    const float space = plan_.narrowest * plan_.space;
    return width_of(words, line.pinned, line.start(), space) <= limit(line, flush);
  }

  // The line's words: those that were there and those pushed down to it, less those that no longer fit,
  // which go on to the next line. A justified line left too loose takes words up from the next.
  void take(SetLine& line, std::deque<Word>& words, size_t i) {
    const bool has_next = i + 1 < plan_.slots.size();
    // A line set flush keeps one spacing: only its first word, and those up to a tab, stay where they were.
    const bool flush = plan_.justified && (has_next || plan_.runs_on);
    size_t pinnable = 0;
    for (size_t k = 0; k < words.size() && words[k].pinned_at; ++k) {
      if (!flush || k == 0 || words[k].after_tab) pinnable = k + 1;
    }
    std::vector<Word> kept;
    while (!words.empty()) {
      const Word& word = words.front();
      if (word.pinned_at && i == 0 && line.pinned == kept.size() && kept.size() < pinnable) {
        line.pinned_end = *word.pinned_at + word.width;
        ++line.pinned;
      } else if (!kept.empty() && word.line_breaks > 0) {
        broken_after_[i] = true;
        break;
      } else {
        std::vector<Word> more = kept;
        more.push_back(word);
        if (!kept.empty() && !fits(line, more, flush)) break;
        if (kept.empty() && !fits(line, more, false)) throw Reason::TooLong;
      }
      kept.push_back(word);
      words.pop_front();
    }
    while (!words.empty() && words.front().glued && kept.size() > std::max<size_t>(line.pinned, 1)) {
      words.push_front(kept.back());
      kept.pop_back();
    }
    // A line that the edit has emptied takes words up as well, or the paragraph would have a hole.
    const bool emptied = kept.size() <= line.pinned;
    while (has_next && words.empty() && !broken_after_[i] && emptied) {
      const std::vector<Word>& next = homes_[i + 1];
      size_t& pulled = pulled_from_[i + 1];
      if (pulled >= next.size() || next[pulled].line_breaks > 0) break;
      size_t group = 1;
      while (pulled + group < next.size() && next[pulled + group].glued) ++group;
      std::vector<Word> more = kept;
      more.insert(more.end(), next.begin() + pulled, next.begin() + pulled + group);
      if (!fits(line, more, true)) break;
      kept = std::move(more);
      pulled += group;
    }
    if (!has_next && !words.empty()) throw Reason::TooLong;
    line.words = lists::map(kept, [](const Word& word) { return SetWord{word}; });
  }

  void position(SetLine& line, bool flush) const {
    std::vector<Word> words = lists::map(line.words, &SetWord::word);
    const float gaps = gaps_in(words, line.pinned);
    const float room = limit(line, flush) - kOverhang - width_of(words, line.pinned, line.start(), 0);
    float unit = plan_.space;
    if (gaps > 0) {
      const float spread = room / gaps;
      const Extent spreads{plan_.narrowest * plan_.space, kWidestSpread * plan_.space};
      if (flush && spreads.holds(spread)) unit = spread;
      // A ragged line may hold its words only with its spaces narrowed.
      if (!flush && spread < plan_.space) unit = std::fmax(spread, spreads.low);
    }
    float x = line.start();
    for (size_t i = 0; i < line.words.size(); ++i) {
      SetWord& set = line.words[i];
      if (i < line.pinned) {
        set.x = *set.word.pinned_at;
        continue;
      }
      if (i > 0) x += set.word.gap * unit;
      set.x = x;
      x += set.word.width;
    }
  }

  static std::vector<SetLine> checked(std::vector<SetLine> lines) {
    for (const SetLine& line : lines) {
      if (line.slot.hazard) throw *line.slot.hazard;
      for (const SetWord& set : line.words) {
        if (set.word.unfit) throw *set.word.unfit;
      }
    }
    return lines;
  }

  const Plan& plan_;
  std::vector<std::vector<Word>> homes_;
  std::map<size_t, size_t> pulled_from_;
  std::map<size_t, bool> broken_after_;
  std::vector<size_t> edited_pages_;
  std::vector<SetLine> lines_;
};

}

std::vector<SetLine> flow(const Plan& plan) {
  return Setter(plan).set();
}

}
