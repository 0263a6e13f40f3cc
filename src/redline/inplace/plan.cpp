#include "redline/inplace/plan.h"

#include <unicode/uchar.h>

#include <cmath>

#include "base/lists.h"
#include "base/text.h"
#include "redline/geometry.h"
#include "redline/inplace/inplace.h"

namespace quelmor::redline::inplace {
namespace {

using rebuild::TextLine;
using Lines = std::span<const TextLine>;

constexpr float kFlushWithin = 2;
constexpr ptrdiff_t kOtherFlushLines = 2;
constexpr float kClearOfNeighbours = 2;
constexpr float kWideGap = 1.5;  // of the line's ordinary gap
constexpr float kWidestGap = 3;
// Of a space.
constexpr float kNarrowedBelow = 0.9;
constexpr float kTypesetterNarrowest = 2.0f / 3;
constexpr float kUnseenNarrowing = 0.8;

// A character of the edited text.
struct Letter {
  // Where its look comes from: its own place, or that of the first letter that it replaces.
  std::optional<size_t> model() const { return was_at ? was_at : replaced; }

  char32_t value;
  std::optional<size_t> was_at;  // in the block's text; absent for a new one
  std::optional<size_t> replaced = {};
};
using Letters = std::span<const Letter>;

std::vector<Letter> edited_text(std::u32string_view old, std::span<const rebuild::Placed> edits) {
  std::vector<Letter> letters;
  size_t cursor = 0;
  const auto keep_up_to = [&](size_t end) {
    for (; cursor < end; ++cursor) letters.push_back({old[cursor], cursor});
  };
  for (const rebuild::Placed& edit : edits) {
    if (edit.start < cursor || edit.end > old.size()) throw Reason::Mismatch;
    keep_up_to(edit.start);
    const auto replaced = edit.start < edit.end ? std::optional(edit.start) : std::nullopt;
    for (const text::Char c : text::Chars(edit.text)) letters.push_back({c.value, std::nullopt, replaced});
    cursor = edit.end;
  }
  keep_up_to(old.size());
  return letters;
}

// An edit at the very end of a line belongs to it, unless the next line begins there.
size_t line_at(Lines lines, size_t offset) {
  size_t line = 0;
  while (line + 1 < lines.size() && (lines[line].end < offset || lines[line + 1].start <= offset)) ++line;
  return line;
}

// From where the line began, with whatever was inserted just before it.
Letters from_line(Letters letters, const TextLine& line) {
  auto first = std::ranges::find_if(letters, [&](const Letter& each) { return each.was_at >= line.start; });
  while (first != letters.begin() && !first[-1].was_at) --first;
  if (std::any_of(letters.begin(), first, [](const Letter& each) { return !each.was_at; }))
    throw Reason::Mismatch;
  return {first, letters.end()};
}

const Style* old_style(Letters word, const Styles& styles) {
  for (const Letter& letter : word) {
    if (letter.was_at && styles.contains(*letter.was_at)) return &styles.at(*letter.was_at);
  }
  return nullptr;
}

// Each letter in the style that it had. A new one looks like the letter that it replaces, or else like the
// letter before it, the first letter that had a style, or the word before.
std::vector<WordPart> parts_of(Letters word, const Styles& styles, const Style*& style) {
  if (const Style* own = old_style(word, styles)) style = own;
  std::vector<WordPart> parts;
  for (const Letter& letter : word) {
    if (const auto model = letter.model(); model && styles.contains(*model)) style = &styles.at(*model);
    if (parts.empty() || parts.back().style != *style) parts.push_back({.style = *style});
    text::append(parts.back().text, letter.value);
  }
  return parts;
}

// Han, kana and their punctuation, which set no spaces between words: a line may break between any two.
bool sets_no_spaces(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

// The end of the word that starts at `first`: the next space, or the next letter of such a script.
template <class It>
It word_end(It first, It end) {
  const auto is_space = [](const Letter& letter) { return text::is_space(letter.value); };
  if (sets_no_spaces(first->value)) return first + 1;
  return std::find_if(first, end, [&](const Letter& l) { return is_space(l) || sets_no_spaces(l.value); });
}

bool is_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
bool is_dash(std::u32string_view word) {
  return word == U"-" || word == U"–" || word == U"—";
}

// A line does not break inside a number set with spaces, as "1 200 000", nor after a spaced dash, which
// belongs to the words after it.
bool glued(Letters before_word, Letters previous, Letters word) {
  if (previous.empty() || lists::contains(before_word, U'\n', &Letter::value)) return false;
  std::u32string last;
  for (const Letter& letter : previous) last += letter.value;
  return is_dash(last) || (is_digit(previous.back().value) && is_digit(word.front().value));
}

// The words of the first line that come before every edit stay where they are, after a tab or a bullet
// as much as anywhere.
std::vector<Word> words_of(Letters letters, const Styles& styles, const Places& places, size_t edited_from) {
  if (styles.empty()) throw Reason::Mismatch;
  const auto is_space = [](const Letter& letter) { return text::is_space(letter.value); };
  std::vector<Word> words;
  const Style* style = &styles.begin()->second;
  bool pinning = true;
  Letters previous;
  for (auto gap = letters.begin();;) {
    const auto first = std::find_if_not(gap, letters.end(), is_space);
    if (first == letters.end()) break;
    const Letters before(gap, first);
    gap = word_end(first, letters.end());
    const Letters word(first, gap);
    pinning =
        pinning && !lists::contains(before, U'\n', &Letter::value) &&
        std::ranges::all_of(word, [&](const Letter& l) { return l.was_at && *l.was_at < edited_from; }) &&
        places.contains(*first->was_at);
    // A tab's stop is not known. Between the page's own words it stands between cells, as of a table.
    if (const auto tab = std::ranges::find(before, U'\t', &Letter::value); !pinning && tab != before.end())
      throw tab->was_at ? Reason::TableCell : Reason::Mismatch;
    const bool joined = before.empty() && !words.empty();
    words.push_back({.parts = parts_of(word, styles, style),
                     .line_breaks = static_cast<size_t>(std::ranges::count(before, U'\n', &Letter::value)),
                     .first_old = first->was_at,
                     .pinned_at = pinning ? std::optional(places.at(*first->was_at)) : std::nullopt,
                     .after_tab = lists::contains(before, U'\t', &Letter::value),
                     .gap = joined ? 0.0f : 1.0f,
                     .glued = !joined && glued(before, previous, word)});
    previous = word;
  }
  if (words.empty()) throw Reason::Mismatch;
  return words;
}

// For each line, the greatest of the ends of the block's lines on its page. Where the block runs on in a
// column further right, those lines do not count, or the words would be set across both columns; nor do
// those of another page, whose text may stand further right, as on the back of a sheet.
std::vector<float> right_edges(Lines lines, const std::vector<float>& ends) {
  std::vector<size_t> column(lines.size());
  for (size_t i = 1; i < lines.size(); ++i) {
    column[i] = column[i - 1] + (lines[i].page != lines[i - 1].page || lines[i].y > lines[i - 1].y);
  }
  std::vector<float> edges = ends;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = 0; j < lines.size(); ++j) {
      const bool beside = lines[j].page == lines[i].page && lines[j].x0 < lines[i].x1;
      if (column[j] == column[i] || beside) edges[i] = std::fmax(edges[i], ends[j]);
    }
  }
  return edges;
}

// Only a block that was set flush on both sides is justified again. Its lines but the last end together;
// the first of two lines always ends furthest right, so then other lines of the page must end there too.
bool is_justified(Lines lines, Lines all) {
  if (lines.size() < 2) return false;
  const std::vector<float> edges = right_edges(lines, lists::map(lines, &TextLine::x1));
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].x1 < edges[i] - kFlushWithin) return false;
  }
  if (lines.size() > 2) return true;
  const TextLine& first = lines.front();
  const auto ends_with_it = [&](const TextLine& other) {
    return other.block != first.block && other.page == first.page &&
           std::abs(other.x1 - first.x1) <= kFlushWithin && other.x0 < first.x1 && first.x0 < other.x1;
  };
  return std::ranges::count_if(all, ends_with_it) >= kOtherFlushLines;
}

// As far right as the other lines of the page that lie across it reach, short of what stands to its right.
float reach_of(const TextLine& line, const Slot& slot, Lines all) {
  float edge = slot.right;
  for (const TextLine& other : all) {
    if (other.page == line.page && other.x0 < line.x1 && line.x0 < other.x1) edge = std::fmax(edge, other.x1);
  }
  return std::fmin(edge, slot.reach - kClearOfNeighbours);
}

using DrawnGaps = std::map<ptrdiff_t, std::vector<std::pair<size_t, float>>>;  // by line: word, width

// The gaps between the words of each line as the page drew them, for the words that stand where they were.
DrawnGaps drawn_gaps(const std::vector<Word>& words, const std::vector<Slot>& slots, const Places& places) {
  const auto home = [&](size_t offset) {
    return std::ranges::upper_bound(slots, offset, {}, &Slot::start) - slots.begin();
  };
  DrawnGaps gaps;
  for (size_t i = 1; i < words.size(); ++i) {
    const Word &previous = words[i - 1], &word = words[i];
    if (!previous.first_old || !word.first_old || word.gap == 0 || !places.contains(*previous.first_old) ||
        !places.contains(*word.first_old) || home(*previous.first_old) != home(*word.first_old))
      continue;
    const float drawn = places.at(*word.first_old) - places.at(*previous.first_old) - previous.width;
    gaps[home(*word.first_old)].emplace_back(i, drawn);
  }
  return gaps;
}

// The ordinary gap of a line: the middle one, when it has enough to tell.
std::optional<float> ordinary_gap(const std::vector<std::pair<size_t, float>>& gaps) {
  if (gaps.size() < 3) return std::nullopt;
  std::vector<float> widths = lists::map(gaps, [](const auto& gap) { return gap.second; });
  std::ranges::sort(widths, Ascending());
  return widths[(widths.size() - 1) / 2];
}

// A gap that the page drew much wider than the others of its line, as after a full stop, stays as wide.
void keep_wide_gaps(std::vector<Word>& words, const DrawnGaps& gaps, float space) {
  for (const auto& [line, its] : gaps) {
    const float normal = ordinary_gap(its).value_or(space);
    if (normal <= 0) continue;
    for (const auto& [word, width] : its) {
      if (width > kWideGap * normal) words[word].gap = std::fmin(width / normal, kWidestGap);
    }
  }
}

// A page that drew a line of the paragraph with its spaces narrowed was set by a typesetter that narrows
// them, as far as a third; other pages widen spaces only, and a fifth less passes unseen.
float narrowest_space(const DrawnGaps& gaps, float space) {
  for (const auto& [line, its] : gaps) {
    if (const auto normal = ordinary_gap(its); normal && *normal < kNarrowedBelow * space)
      return kTypesetterNarrowest;
  }
  return kUnseenNarrowing;
}

// Letters of a script written from right to left stand in the other order on the page and take their
// shapes from their neighbours: such a line would have to be shaped anew, which is not done in place. Words
// set after the unchanged ones of its line would run off its left edge.
bool has_right_to_left(std::u32string_view text) {
  return std::ranges::any_of(text, [](char32_t c) {
    const UCharDirection direction = u_charDirection(UChar32(c));
    return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
  });
}

}

Plan plan(LineFinder& finder, Fonts& fonts, const rebuild::Rebuilt& rebuilt, size_t block,
          std::span<const rebuild::Placed> edits) {
  const Lines lines = std::ranges::equal_range(rebuilt.text_lines, block, {}, &TextLine::block);
  const exports::Runs* runs = rebuild::runs_of(rebuilt.blocks, {block});
  if (!runs || lines.empty()) throw Reason::NoText;
  const std::u32string old_text = text::to_utf32(exports::text_of(*runs));
  if (has_right_to_left(old_text) || std::ranges::any_of(edits, [](const rebuild::Placed& edit) {
        return has_right_to_left(text::to_utf32(edit.text));
      }))
    throw Reason::RightToLeft;
  std::vector<Letter> letters = edited_text(old_text, edits);
  const size_t first = line_at(lines, edits.front().start);

  std::vector<Slot> slots = lists::map(lines, [&](const TextLine& line) { return finder.find(line); });
  const std::vector<float> edges = right_edges(lines, lists::map(slots, &Slot::right));
  const bool justified = is_justified(lines, rebuilt.text_lines);
  Plan plan{.justified = justified,
            .edited_to = std::ranges::max(edits, {}, &rebuild::Placed::end).end,
            .runs_on = justified && lines.back().x1 >= edges.back() - kFlushWithin};
  Styles styles;
  Places places, elsewhere;
  Respelled respelled;
  for (size_t i = first; i < lines.size(); ++i) {
    finder.read(lines[i], old_text, slots[i], styles, i == first ? places : elsewhere, respelled);
    slots[i].right = edges[i];
    slots[i].reach = reach_of(lines[i], slots[i], rebuilt.text_lines);
    plan.slots.push_back(std::move(slots[i]));
  }
  elsewhere.insert(places.begin(), places.end());

  for (Letter& letter : letters) {
    if (letter.was_at && respelled.contains(*letter.was_at)) letter.value = respelled.at(*letter.was_at);
  }
  plan.words = words_of(from_line(letters, lines[first]), styles, places, edits.front().start);
  plan.space = fonts.space_width(plan.words.front().parts.front().style);
  for (Word& word : plan.words) {
    for (WordPart& part : word.parts) {
      try {
        part.style.font = fonts.font_for(part.text, part.style.font);
      } catch (const Refusal& refusal) {
        word.unfit = refusal;  // it matters only if the word is drawn anew; it is measured as it was
      }
      // To where the next word's space begins, as the page set its words; the ink of the last letter
      // ends short of that.
      part.width = fonts.advance(part.text, part.style);
      word.width += part.width;
    }
  }
  const DrawnGaps gaps = drawn_gaps(plan.words, plan.slots, elsewhere);
  keep_wide_gaps(plan.words, gaps, plan.space);
  plan.narrowest = narrowest_space(gaps, plan.space);
  return plan;
}

}
