#pragma once

#include <string_view>
#include <vector>

#include "base/regex.h"

namespace quelmor::dict::patterns {

// The company names of a text, as views into it: those with a legal form, with a business word, in lower
// case, and in capitals over several lines. They may overlap.
std::vector<std::string_view> find_companies(Regex::Subject subject);

}
