// The PDF writer. Text is only ever placed, so nothing in it can change how the pages are built.
#pragma once

#include "export/blocks.h"
#include "export/look.h"

namespace quelmor::exports::pdf {

// Throws "export.pdf", for one when a picture that is shown is missing or no readable PNG file. Calls may
// run side by side; the system's fonts are scanned once, by the first.
Bytes pdf_with(std::string_view title, std::span<const Block> blocks, const Look& look = {});

}
