// A table block as a Word table.
#pragma once

#include "export/blocks.h"

namespace quelmor::exports::docx {

// The table, `width` twips wide, and the empty paragraph after it; nothing for a table without cells.
std::string word_table(const Table& table, int width);

}
