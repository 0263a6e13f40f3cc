// The paragraphs of one page. Each comes trimmed, on one line, with single blanks between its words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelmor::documents {

// For text that keeps its paragraphs apart: by blank lines if it has any, else by line breaks.
std::vector<std::string> units(std::string_view page);

// For text that was broken into lines at the width of its page.
std::vector<std::string> reflow(std::string_view page);

// A short text in capitals.
bool is_heading(std::string_view text);

// A bullet, "3.", "2.1)" or "(iv)", and then white space.
bool starts_list_item(std::string_view line);

}
