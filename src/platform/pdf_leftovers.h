// Taking out of a PDF the objects that nothing refers to, such as content that a page no longer uses.
// The work is libqpdf's: it needs nothing of PDFium, nor PDFium's lock.
#pragma once

#include <exception>

#include "base/bytes.h"

namespace quelmor {

// The file could not be read, or written again.
struct PdfRewriteFailure : std::exception {};

// The whole file again, with only what its trailer leads to. Throws `PdfRewriteFailure`.
Bytes without_leftovers(ByteView file);

}
