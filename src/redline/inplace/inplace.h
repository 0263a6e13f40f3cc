// Editing a PDF's own pages: the text objects of the edited lines are replaced by new ones in the same
// fonts and places, and every other mark stays.
#pragma once

#include "platform/pdfium.h"
#include "redline/rebuild/rebuilt.h"

namespace quelmor::redline::inplace {

// Why an edit cannot be made in place. The steps throw it, and `apply` returns it.
enum class Reason {
  Library = 1,  // a PDF library failed
  TableCell,
  NoText,       // a line has no visible text on its page
  TextInForm,   // text inside a form object lies over a line
  Mismatch,     // the page does not show the block's text, or would not show the edited one
  Transformed,  // rotated, skewed or mirrored
  NoFont,       // no font at hand has a word's characters
  TooLong,
  Decoration,  // an underline or a rule would be left behind
  Changed,     // the page no longer looks the same outside the edited lines
};

// The new file has been read back: it shows the new words, and looks as before around them.
std::variant<Bytes, Reason> apply(const pdfium::Library& library, ByteView file,
                                  const rebuild::Rebuilt& rebuilt, std::span<const rebuild::Placed> edits);

}
