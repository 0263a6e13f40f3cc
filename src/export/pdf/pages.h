// From bands to pages.
#pragma once

#include "export/pdf/drawing.h"
#include "export/pdf/setup.h"
#include "export/pdf/shaper.h"

namespace quelmor::exports::pdf {

// At least one page, and no other that is empty.
std::vector<Page> paginate(std::vector<Band> bands, const Setup& setup);

// The look's header and footer. Without a footer, a document of several pages gets page numbers.
void add_running_lines(std::span<Page> pages, const Look& look, const Setup& setup, Shaper& shaper);

}
