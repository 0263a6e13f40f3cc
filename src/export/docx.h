// The Word writer.
#pragma once

#include "export/blocks.h"
#include "export/look.h"

namespace quelmor::exports {

// Each heading, paragraph and table cell becomes one paragraph whose text is `office::storable` of its
// runs' texts. Empty tables, and pictures that are missing or no PNG files, are passed over. Throws
// "export.write".
Bytes docx_with(std::span<const Block> blocks, const Look& look = {});

}
