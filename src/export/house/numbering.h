// The lists of a house-style file.
#pragma once

#include "export/house/markup.h"

namespace quelmor::exports::house {

inline constexpr std::string_view kNumberingPart = "word/numbering.xml";

// Copies the lists that the body uses into the house's numbering part, under ids above its own, and points
// the body at the copies. The part is made when it is needed and missing.
void merge_numbering(Package& house, Body& body, const std::optional<Part>& generated_numbering);

}
