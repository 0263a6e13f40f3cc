// The blocks as one endless column of bands, not yet cut into pages.
#pragma once

#include "export/pdf/drawing.h"
#include "export/pdf/setup.h"
#include "export/pdf/shaper.h"

namespace quelmor::exports::pdf {

std::vector<Band> flow(std::span<const Block> blocks, const Setup& setup, Shaper& shaper);

// For a file made again from another's pages: the blocks that one of those pages held, and that page, from
// 0, where it is known.
struct PageHeld {
  std::optional<size_t> page;
  std::vector<Block> blocks;
};

// Cut where each page began: at a page break, and where a paragraph went on to the next page. The breaks
// themselves are left out, since each begins a page. The first page is 0.
std::vector<PageHeld> pages_held(std::span<const Block> blocks);

}
