// Writing a page's content again with new words on some of its lines. Only the operators that showed the
// old words go; the new words are drawn where the first of them was, in the state that held there.
#pragma once

#include "redline/inplace/box.h"
#include "redline/inplace/flow.h"

namespace quelmor::redline::inplace {

// What was done to a page.
struct Rewritten {
  std::vector<Box> boxes;  // one for each line, round its old and new text
  // What the page's text objects show that were made for the new words, by their place among its text
  // objects.
  std::vector<std::pair<size_t, std::string>> words;
};

// The page's lines must be of this page. Throws a `Reason`, or `pdf::Failure`.
Rewritten rewrite(pdf::PdfObjects& file, pdfium::PdfDocument& document, const PageReading& page,
                  const Fonts& fonts, std::span<const SetLine> lines);

}
