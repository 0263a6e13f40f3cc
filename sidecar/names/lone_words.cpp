#include "names/lone_words.h"

#include "lexicon/languages.h"

namespace quelmor::sidecar {

std::optional<LoneWord> lone_word(std::string_view word) {
  namespace languages = lexicon::languages;
  if (languages::is_function_word(word)) return LoneWord::Function;
  if (languages::is_law_word(word)) return LoneWord::Legal;
  if (languages::is_calendar_word(word)) return LoneWord::Calendar;
  if (languages::is_letter_word(word) || languages::is_call_word(word)) return LoneWord::Greeting;
  // "Senhor Desembargador", "Herr Vorsitzender": an honorific or an office names nobody without a name.
  if (languages::is_honorific(word) || languages::is_role(word)) return LoneWord::Title;
  return std::nullopt;
}

}
