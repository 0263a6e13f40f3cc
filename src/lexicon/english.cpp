/*
 * Both tests trim and lower-case their word before they look it up in a list embedded in the
 * program.
 */
#include "lexicon/english.h"

#include "base/text.h"
#include "lexicon/word_set.h"

namespace quelmor::lexicon::english {

bool is_one_ordinary_word(std::string_view text) {
  return listed<embedded::ordinary_words_txt>(text::lower(text::trim(text)));
}

bool is_an_english_word(std::string_view word) {
  return listed<embedded::all_words_txt>(text::lower(text::trim(word)));
}

}
