// The styles of a house-style file.
#pragma once

#include "export/package.h"

namespace quelmor::exports::house {

// The font of the style with that name: its own, that of the document defaults, or that of the theme, whose
// two fonts have the kinds "minor" and "major".
std::optional<std::string> style_font(std::string_view styles, std::string_view name, std::string_view theme,
                                      std::string_view kind);

// Returns the body pointing at the house's heading and quote styles; those it lacks are added to it.
std::string merge_styles(Package& house, std::string_view body, std::string_view generated_styles);

}
