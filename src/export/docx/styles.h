// The styles part of a Word export.
#pragma once

#include "export/look.h"

namespace quelmor::exports::docx {

struct StyleName {
  std::string_view id;
  std::string_view name;
};

inline constexpr StyleName kHeadingStyles[]{{"Heading1", "heading 1"}, {"Heading2", "heading 2"},
                                            {"Heading3", "heading 3"}, {"Heading4", "heading 4"},
                                            {"Heading5", "heading 5"}, {"Heading6", "heading 6"}};
inline constexpr StyleName kQuoteStyle{"Quote", "Quote"};

// The body's font and size stand in the document defaults.
std::string styles_part(const Look& look);

}
