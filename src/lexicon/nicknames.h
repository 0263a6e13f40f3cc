// First names and their nicknames. A name that is also an ordinary word ("Bill", "Rob") relates names like
// any other, but is neither taken for a name on its own nor searched for.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelmor::lexicon::nicknames {

// The keys of the names related to the name with this matching key, sorted.
std::span<const std::string_view> related_to(std::string_view key);

// One is a nickname of the other. A name is not related to itself.
bool related(std::string_view a, std::string_view b);

bool is_first_name(std::string_view word);

// The related names worth looking for in a text, in lower case and sorted.
std::vector<std::string> searchable_for(std::string_view first_name);

}
