// What it takes to rewrite one block: its lines from the first edited one, and the words that go there.
#pragma once

#include "redline/inplace/page_line.h"

namespace quelmor::redline::inplace {

// A stretch of a word in one style, with a font that has its characters.
struct WordPart {
  std::string text;
  Style style;
  float width = 0;
};

// What stands between two spaces. Its characters keep their styles, as in "(“NDA”)" with a bold term.
struct Word {
  std::vector<WordPart> parts;
  float width = 0;
  size_t line_breaks = 0;           // before it
  std::optional<size_t> first_old;  // the offset in the block's text of its first letter, when it was there
  std::optional<Refusal> unfit;     // why no font at hand can draw it, should it be drawn anew
  // Where it stays: it is one of the words of the first edited line before every edit.
  std::optional<float> pinned_at;
  bool after_tab = false;
  // Before it, in spaces: none between letters of a script that sets no spaces, two where the page had a
  // wide gap, as after a full stop.
  float gap = 1;
  bool glued = false;  // to the word before: no line breaks between them
};

struct Plan {
  std::vector<Slot> slots;
  std::vector<Word> words;
  float space = 0;
  bool justified = false;
  size_t edited_to = 0;   // the offset in the block's text after the last edit
  float narrowest = 0.8;  // that a space may become, in spaces, before a word goes down to the next line
  // Its last line was set flush as well, as a paragraph's that goes on past the notes at the foot of its
  // page: it stays flush.
  bool runs_on = false;
};

// The edits are the block's, from first to last. Throws a `Reason`.
Plan plan(LineFinder& finder, Fonts& fonts, const rebuild::Rebuilt& rebuilt, size_t block,
          std::span<const rebuild::Placed> edits);

}
