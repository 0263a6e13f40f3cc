/*
 * Splits both texts into words, marks the words that a shortest edit path keeps, and reads the
 * changes off the marks. `word_diff` owns the two lists of words. `mark_kept` works on spans of
 * them, so the `kept` flags it sets are what the last loop of `word_diff` reads. In between,
 * `middle` runs one `Frontier` from each corner until they meet, and `mark_kept` goes on with the
 * two halves.
 */
#include "redline/docx/word_diff.h"

#include <span>

#include "base/text.h"

namespace quelmor::redline::docx {
namespace {

struct Word {
  // A view into the text given to `word_diff`, which has to outlive the words.
  std::string_view text;
  bool kept = false;
};
using Words = std::span<Word>;

// Joined again, the words give back the whole text, since white space makes words too: "a  b"
// becomes "a", "  " and "b". Empty text gives none.
std::vector<Word> words_of(std::string_view text) {
  std::vector<Word> words;
  while (!text.empty()) {
    const bool blank = text::is_space(text::char_at(text, 0).value);
    const auto rest = blank ? text::trim_start(text)
                            : text::trim_start(text, [](char32_t c) { return !text::is_space(c); });
    words.push_back({text.substr(0, text.size() - rest.size())});
    text = rest;
  }
  return words;
}

// The paths from one corner of the edit graph that get furthest, one for each diagonal k = x - y.
class Frontier {
 public:
  Frontier(Words a, Words b, bool backward)
      : a_(a), b_(b), backward_(backward), reach_(a.size() + b.size() + 3, kUnreached) {}

  // How many words of `a` the path on that diagonal has passed.
  ptrdiff_t reach(ptrdiff_t k) const {
    return k < -std::ssize(b_) || k > std::ssize(a_) ? kUnreached : reach_[k + b_.size()];
  }

  // Gives the diagonal's path its `edits`-th edit, and follows the equal words after it.
  void extend(ptrdiff_t k, ptrdiff_t edits) {
    // Without an edit only the corner itself can be a start.
    ptrdiff_t x = edits == 0 ? 0 : kUnreached;
    // From k - 1 the path drops a word of `a`, so x grows by one; from k + 1 it takes in a word of
    // `b`, and x stays.
    for (const ptrdiff_t step : {reach(k - 1) + 1, reach(k + 1)}) {
      if (step <= std::ssize(a_) && step - k <= std::ssize(b_)) x = std::max(x, step);
    }
    if (x < 0) return;
    while (x < std::ssize(a_) && x - k < std::ssize(b_) && word(a_, x) == word(b_, x - k)) ++x;
    // Both steps may have been refused or cut short at an edge, so an earlier, longer reach is
    // kept.
    reach_[k + b_.size()] = std::max(x, reach(k));
  }

 private:
  // So low that neither one more nor the sum of two of them overflows.
  static constexpr ptrdiff_t kUnreached = PTRDIFF_MIN / 4;

  std::string_view word(Words words, size_t i) const {
    return words[backward_ ? words.size() - 1 - i : i].text;
  }

  Words a_, b_;
  bool backward_;
  std::vector<ptrdiff_t> reach_;
};

// A point halfway along a shortest path: where the searches from the two corners meet.
std::pair<size_t, size_t> middle(Words a, Words b) {
  const ptrdiff_t delta = std::ssize(a) - std::ssize(b);
  Frontier forward(a, b, false), backward(a, b, true);
  const auto meet = [&](ptrdiff_t k) {
    // Seen from the far corner, diagonal k is delta - k. The two paths touch once the words of `a`
    // that they have passed add up to the whole.
    return forward.reach(k) + backward.reach(delta - k) >= std::ssize(a);
  };
  for (ptrdiff_t edits = 0;; ++edits) {
    for (ptrdiff_t k = -edits; k <= edits; k += 2) {
      forward.extend(k, edits);
      if (meet(k)) return {forward.reach(k), forward.reach(k) - k};
    }
    for (ptrdiff_t k = -edits; k <= edits; k += 2) {
      backward.extend(k, edits);
      if (meet(delta - k)) return {a.size() - backward.reach(k), b.size() - (backward.reach(k) - k)};
    }
  }
}

// Each level of the recursion halves the number of edits.
void mark_kept(Words a, Words b) {
  for (; !a.empty() && !b.empty() && a.front().text == b.front().text; a = a.subspan(1), b = b.subspan(1)) {
    a.front().kept = b.front().kept = true;
  }
  for (; !a.empty() && !b.empty() && a.back().text == b.back().text;
       a = a.first(a.size() - 1), b = b.first(b.size() - 1)) {
    a.back().kept = b.back().kept = true;
  }
  if (a.empty() || b.empty()) return;
  // Both ends differ by now, so at least two edits are left and the point is neither corner.
  // Without the trimming above, "A" against "A", "B" would give back the whole as its first half,
  // and the recursion would not end.
  const auto [x, y] = middle(a, b);
  mark_kept(a.first(x), b.first(y));
  mark_kept(a.subspan(x), b.subspan(y));
}

}

std::vector<Change> word_diff(std::string_view before, std::string_view after) {
  std::vector<Word> old_words = words_of(before);
  std::vector<Word> new_words = words_of(after);
  mark_kept(old_words, new_words);

  std::vector<Change> changes;
  auto a = old_words.begin(), b = new_words.begin();
  // `position` counts characters of the old text, not bytes. From "a b" to "a c b", two kept words
  // bring it to 2, and "c " is inserted there as {2, 2}.
  for (size_t position = 0;; ++a, ++b) {
    Change change{position, position};
    for (; a != old_words.end() && !a->kept; ++a) change.end += text::count_chars(a->text);
    for (; b != new_words.end() && !b->kept; ++b) change.inserted += b->text;
    position = change.end;
    if (change.end > change.start || !change.inserted.empty()) changes.push_back(std::move(change));
    // Both lists hold the same number of kept words, so `b` is at its end too. The test comes
    // after the push, or a change at the end of the text would be lost.
    if (a == old_words.end()) return changes;
    position += text::count_chars(a->text);
  }
}

}
