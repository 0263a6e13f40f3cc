// The Excel writer.
#pragma once

#include "export/blocks.h"

namespace quelmor::exports {

// One sheet for each table, named after the heading before it. Below the first row, what reads as a number
// is stored as one; everything else is text, and nothing is ever a formula. Throws "export.no_table", and
// "export.write" for a table beyond Excel's limits.
Bytes xlsx(std::span<const Block> blocks);

}
