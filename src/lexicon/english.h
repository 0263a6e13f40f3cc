// Which words English has. Letter case and surrounding white space do not matter.
#pragma once

#include <string_view>

namespace quelmor::lexicon::english {

// One of the 80,000 words that an everyday spell-checker knows.
bool is_one_ordinary_word(std::string_view text);

// Any word, however rare or technical.
bool is_an_english_word(std::string_view word);

}
