// Editing a PDF's own pages: where the edited lines are drawn, the operators that show their old words are
// taken out of the page's content and new ones show the new words in the same fonts and places. Every
// other operator, object and page stays as it was.
#pragma once

#include "platform/pdfium.h"
#include "redline/rebuild/rebuilt.h"

namespace quelmor::redline::inplace {

// Why an edit cannot be made in place. The steps throw it, or a `Refusal`, and `apply` returns it.
enum class Reason {
  Library = 1,  // a PDF library failed
  TableCell,
  NoText,       // a line has no visible text on its page
  TextInForm,   // text inside a form object lies over a line
  Mismatch,     // the page does not show the block's text, or would not show the edited one
  Transformed,  // rotated, skewed or mirrored
  NoFont,       // no font at hand has a word's characters
  TooLong,
  Decoration,   // an underline or a rule would be left behind
  Changed,      // the page no longer looks the same outside the edited lines
  OtherPage,    // the paragraph would take in the edit only by changing lines on another page
  RightToLeft,  // the paragraph or the new wording is written from right to left
};

struct Refusal {
  Reason reason;
  std::string letters = {};  // that the font lacks, for `Reason::NoFont`

  bool operator==(const Refusal&) const = default;
};

// The new file has been read back: it shows the new words, and looks as before around them.
std::variant<Bytes, Refusal> apply(const pdfium::Library& library, ByteView file,
                                   const rebuild::Rebuilt& rebuilt, std::span<const rebuild::Placed> edits);

// Why the page had to be rebuilt, in one sentence for the user.
std::string sentence_for(const Refusal& refusal);

}
