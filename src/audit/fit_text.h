// Text made to fit the PDF report: into what its standard fonts can show, and into a width that is
// counted in characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelmor::audit::exports {

// In ASCII, which is about all that the standard fonts show: letters lose their accents, dashes and
// quotation marks become plain ones, and any other character becomes "?".
std::string latin(std::string_view text);

// A text longer than the width is cut short, and ends in "…".
std::string clip(std::string_view text, size_t width);

// The words, one blank apart, in lines no wider than the width. There is at least one line; a word that
// is too long stands on a line of its own.
std::vector<std::string> wrap(std::string_view text, size_t width);

}
