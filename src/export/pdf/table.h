// The layout of a table.
#pragma once

#include "export/pdf/drawing.h"
#include "export/pdf/setup.h"
#include "export/pdf/shaper.h"

namespace quelmor::exports::pdf {

// A band for each row. A row taller than half a page gives a band for each line instead, so that it can
// run on over pages.
std::vector<Band> table_bands(const Table& table, const Setup& setup, Shaper& shaper);

}
