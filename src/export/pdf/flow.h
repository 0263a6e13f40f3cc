// The blocks as one endless column of bands, not yet cut into pages.
#pragma once

#include "export/pdf/drawing.h"
#include "export/pdf/setup.h"
#include "export/pdf/shaper.h"

namespace quelmor::exports::pdf {

std::vector<Band> flow(std::span<const Block> blocks, const Setup& setup, Shaper& shaper);

}
