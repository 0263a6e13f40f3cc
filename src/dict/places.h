#pragma once

#include <string_view>

namespace quelmor::dict::places {

// A country, a nation of the United Kingdom, a state of the United States or the European Union, in any
// letter case and with or without a style such as "the Republic of".
bool is_public_place(std::string_view text);

}
