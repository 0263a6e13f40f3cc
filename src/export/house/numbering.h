// The lists of a house-style file.
#pragma once

#include "export/package.h"

namespace quelmor::exports::house {

inline constexpr std::string_view kNumberingPart = "word/numbering.xml";

// Copies the lists that the body uses into the house's numbering part, under ids above its own, and returns
// the body pointing at the copies. The part is made when it is needed and missing.
std::string merge_numbering(Package& house, std::string_view body, std::string_view generated_numbering);

}
