// The words that are no name on their own, of every language of the lexicon's files (lexicon/languages.h):
// the small words of sentences, the words of letters and forms, the days and months, the words of the law,
// and honorifics and offices. The joined finder drops them alone and cuts them from the edges of a name.
#pragma once

#include <optional>
#include <string_view>

namespace quelmor::sidecar {

enum class LoneWord { Function, Greeting, Calendar, Legal, Title };

// What kind of lone word the word is, as written, if it is one.
std::optional<LoneWord> lone_word(std::string_view word);

}
