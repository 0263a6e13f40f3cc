#include "dict/places.h"

#include "base/text.h"
#include "embedded/dict.h"
#include "lexicon/countries.h"
#include "lexicon/word_set.h"

namespace quelmor::dict::places {

bool is_public_place(std::string_view text) {
  const std::string lowered = text::lower(text::trim(text));
  std::string_view name = lowered;
  for (std::string_view style :
       {"the ", "state of ", "republic of ", "federal republic of ", "kingdom of ", "commonwealth of "}) {
    if (name.starts_with(style)) name.remove_prefix(style.size());
  }
  // A country in the language of the text as well as in English: "Deutschland", "España".
  return lexicon::listed<embedded::public_places_txt>(text::trim(name)) ||
         lexicon::countries::is_country(name);
}

}
