// Proof that an edited PDF is what was meant.
#pragma once

#include "redline/inplace/write.h"

namespace quelmor::redline::inplace {

// Throws `Reason::Mismatch` unless each rewritten page shows its words, and `Reason::Changed` unless it
// looks as it did outside its boxes.
void verify(const pdfium::Library& library, ByteView old_file, ByteView new_file,
            const std::map<size_t, Rewritten>& pages);

}
