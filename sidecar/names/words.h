// A text as the name finder sees it: words, each with its shape and what stands before it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "names/lexicon.h"
#include "names/romanised.h"

namespace quelmor::sidecar {

enum class Shape {
  Lower,
  Capitalised,  // "Lee", "McCoy", "eBay"
  Capitals,     // "LEE"
  Initials,     // "J.", "J.R.", "J"
  Number,       // holds a digit
  Ampersand,
  Other,  // an e-mail or web address, which the core's patterns find
};

enum class Gap {
  Space,
  Comma,
  Label,  // a colon, as after "Name:"
  Quote,  // an opening quotation mark, as in "ООО «Ромашка»"
  Other,
};

struct Word {
  size_t start = 0;  // bytes, without a possessive ending
  size_t end = 0;
  std::string key;
  Traits traits;
  Shape shape = Shape::Other;
  Gap gap = Gap::Other;  // between the word before and this one
  bool opens_sentence = false;
  bool possessive = false;
  bool before_address = false;  // as the name in "Ann <ann@example.com>"
  bool romanised = false;       // written in Cyrillic or Greek letters
  bool after_dash = false;  // a dash with spaces around it stands before, on the same line: "Hall - Monahan"

  bool is(Traits any) const { return traits.any_of(any); }
  bool ends_in(std::initializer_list<std::string_view> endings) const {
    return std::ranges::any_of(endings, [&](std::string_view ending) { return key.ends_with(ending); });
  }
  bool has_capital() const {
    return shape == Shape::Capitalised || shape == Shape::Capitals || shape == Shape::Initials;
  }
  // Its capital was the writer's choice, not forced by the start of a sentence or by shouting.
  bool stands_out() const { return shape == Shape::Capitalised && !opens_sentence; }
};

// An index into Words. Signed, because rules look behind them.
using Position = ptrdiff_t;

class Words {
 public:
  // `romanised`, when given, tells which words of the text were written in other letters.
  Words(std::string_view text, const Lexicon& lexicon, const Romanised* romanised = nullptr);

  Position size() const { return std::ssize(words_); }

  // Beyond either end stands a word without traits, joined to nothing. The rules ask for words at every
  // turn, so this is inline.
  const Word& operator[](Position at) const {
    return at >= 0 && at < size() ? words_[static_cast<size_t>(at)] : kNone;
  }

  // The traits of the words from `first` up to `end` as one phrase, if only spaces part them.
  Traits phrase(Position first, Position end) const;

  // Whether the one or two words before `at` are a cue of this kind.
  bool follows(Position at, Trait cue) const;

  // Whether the text may have been typed without capitals for its names.
  bool careless() const { return careless_; }

 private:
  // Judges the romanised words by the words around them: the capital of one that opens a sentence going on
  // in small letters, or labels a field, is the sentence's, unless the lists know the word as a name.
  void settle_romanised();

  static const Word kNone;

  const Lexicon& lexicon_;
  std::vector<Word> words_;
  bool careless_;
};

}
