// Telling first names from words. Letter case and surrounding white space do not matter to the word tests.
#pragma once

#include <string_view>

namespace quelmor::lexicon::given_names {

// One of the 4,000 most common English words.
bool is_common_word(std::string_view word);

// A first name or nickname that is not also a common word: "Grace" is one, "Mark" is not.
bool is_first_name(std::string_view word);

// Two or three capitalised words of which the first is a first name, or at least no ordinary word.
bool looks_like_a_full_name(std::string_view text);

}
