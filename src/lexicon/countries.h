// The countries of the world as the system's locale data knows them: each one's name in English and in its
// own language, and the words for its people, each with the country's region code ("DE").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelmor::lexicon::countries {

struct CountryWord {
  std::string written;  // "Deutschland", "Latvian"
  std::string region;   // ISO 3166 code; empty for a word that two countries claim alike
  bool demonym;         // a word for the people or the language, as "German"; otherwise a country's name
};

// Built once. The demonyms are the names of the countries' languages, and the adjectives that English
// makes of a country's name ("Kenya" → "Kenyan", "Japan" → "Japanese"), where English has that word.
const std::vector<CountryWord>& country_words();

// Whether the words are a country's name in English or in its own language, in any letter case:
// "Deutschland", "ESPAÑA", "the Netherlands".
bool is_country(std::string_view words);

}
