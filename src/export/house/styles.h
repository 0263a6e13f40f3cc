// The styles of a house-style file.
#pragma once

#include "export/house/markup.h"

namespace quelmor::exports::house {

// The font of the style with that name: its own, that of the document defaults, or that of the theme, whose
// two fonts have the kinds "minor" and "major".
std::optional<std::string> style_font(const std::optional<Part>& styles, std::string_view name,
                                      const std::optional<Part>& theme, std::string_view kind);

// Points the body at the house's heading and quote styles; those the house lacks are copied into it.
void merge_styles(Package& house, Body& body, const std::optional<Part>& generated_styles);

}
