// Proof that an edited PDF is what was meant. Writing a page anew can lose things that it held.
#pragma once

#include "redline/inplace/box.h"

namespace quelmor::redline::inplace {

// What was done to a page.
struct Rewritten {
  std::vector<Box> boxes;          // one for each line, round its old and new text
  std::vector<std::string> words;  // what each of the page's last objects shows
};

// Throws `Reason::Mismatch` unless each rewritten page shows its words, and `Reason::Changed` unless it
// looks as it did outside its boxes.
void verify(const pdfium::Library& library, ByteView old_file, ByteView new_file,
            const std::map<size_t, Rewritten>& pages);

}
