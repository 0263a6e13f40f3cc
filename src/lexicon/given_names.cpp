/*
 * Words are judged by embedded lists, where a common word is never a first name; the full-name
 * test adds the shape of the text.
 */
#include "lexicon/given_names.h"

#include "base/text.h"
#include "lexicon/english.h"
#include "lexicon/nicknames.h"
#include "lexicon/word_set.h"

namespace quelmor::lexicon::given_names {

bool is_common_word(std::string_view word) {
  return listed<embedded::common_words_txt>(text::lower(text::trim(word)));
}

bool is_first_name(std::string_view word) {
  const std::string lowered = text::lower(text::trim(word));
  if (listed<embedded::common_words_txt>(lowered)) return false;
  return listed<embedded::first_names_txt>(lowered) || nicknames::is_first_name(lowered);
}

bool looks_like_a_full_name(std::string_view text) {
  const auto words = text::words(text);
  const auto capitalised = [](std::string_view word) { return text::starts_with(word, text::is_upper); };
  if (words.size() < 2 || words.size() > 3 || !std::ranges::all_of(words, capitalised)) return false;

  // "Anna, Maria" is judged by "Anna".
  const std::string_view first = text::trim_end(words[0], text::one_of<','>);
  // A first word without small letters, as in "MARIA ROSSI", is refused whatever the lists say.
  if (!text::any_char(first, text::is_lower)) return false;
  return is_first_name(first) || !english::is_one_ordinary_word(first);
}

}
