#include "lexicon/countries.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <map>
#include <unordered_set>

#include "base/text.h"
#include "lexicon/english.h"
#include "lexicon/languages.h"

namespace quelmor::lexicon::countries {
namespace {

std::string utf8_of(const icu::UnicodeString& name) {
  std::string written;
  return name.toUTF8String(written);
}

// The likely language, script and region: "und_LV" → "lv_Latn_LV"; the root locale when nothing is known.
icu::Locale likely(const char* language, const char* region) {
  icu::Locale locale(language, region);
  UErrorCode status = U_ZERO_ERROR;
  locale.addLikelySubtags(status);
  return U_SUCCESS(status) ? locale : icu::Locale();
}

bool is_one_word(std::string_view name) {
  return !name.empty() && text::all_chars(name, text::is_letter);
}

// The adjective that English makes of a country's name, with the number of letters it adds (the
// fewer, the likelier it is this country's): "Nigeria" + "n" before "Niger" + "ian".
void add_adjectives(std::string_view name, std::map<std::string, std::pair<size_t, std::string>>& adjectives,
                    const std::string& region) {
  // "South Africa" → "South African"
  const size_t last = name.rfind(' ') + 1;
  const std::string before(name.substr(0, last)), lower = text::lower(name.substr(last));
  if (!is_one_word(lower)) return;
  std::vector<std::pair<std::string, size_t>> candidates;
  for (const char* ending : {"n", "an", "ian", "ese", "i", "ish"}) {
    candidates.emplace_back(lower + ending, std::string_view(ending).size());
  }
  if (text::contains("aeioy", {&lower.back(), 1})) {
    const std::string stem = lower.substr(0, lower.size() - 1);
    for (const char* ending : {"an", "ian", "ese", "i", "ish"}) {
      candidates.emplace_back(stem + ending, std::string_view(ending).size());
    }
    if (lower.back() == 'y') candidates.emplace_back(stem, 0);  // "Germany" → "German"
  }
  for (auto& [adjective, added] : candidates) {
    if (!lexicon::english::is_an_english_word(adjective)) continue;
    const auto [known, fresh] = adjectives.try_emplace(before + adjective, added, region);
    if (fresh) continue;
    if (known->second.first > added) {
      known->second = {added, region};
    } else if (known->second.first == added && known->second.second != region) {
      known->second.second.clear();
    }
  }
}

std::vector<CountryWord> gather() {
  const icu::Locale english = icu::Locale::getEnglish();
  std::vector<CountryWord> words;
  std::map<std::string, std::pair<size_t, std::string>> adjectives;  // by the adjective: "South african"
  std::map<std::string, std::string> languages;                      // by the language's English name
  for (const char* const* code = icu::Locale::getISOCountries(); *code; ++code) {
    const icu::Locale country("", *code);
    icu::UnicodeString name;
    const std::string in_english = utf8_of(country.getDisplayCountry(english, name));
    if (in_english == *code) continue;  // no data
    words.push_back({in_english, *code, false});
    if (!in_english.empty()) add_adjectives(in_english, adjectives, *code);

    const icu::Locale spoken = likely("und", *code);
    if (std::string_view(spoken.getLanguage()).empty()) continue;
    const std::string own = utf8_of(country.getDisplayCountry(icu::Locale(spoken.getLanguage()), name));
    if (own != in_english && own != *code) words.push_back({own, *code, false});
    // "German" for Germany, though German is spoken in Austria too: a language names the country where it
    // is most at home.
    // And in each language that detection reads: "Tunesien", "Kalifornien" are no common nouns of German.
    for (const std::string& locale : lexicon::languages::locales()) {
      const std::string written = utf8_of(country.getDisplayCountry(icu::Locale(locale.c_str()), name));
      if (written != in_english && written != own && written != *code)
        words.push_back({written, *code, false});
    }
    const std::string language = utf8_of(icu::Locale(spoken.getLanguage()).getDisplayLanguage(english, name));
    if (is_one_word(language)) languages.emplace(language, likely(spoken.getLanguage(), "").getCountry());
  }
  for (const auto& [language, region] : languages) words.push_back({language, region, true});
  // After the languages, which take precedence: "Swedish" is a language before it is Sweden's adjective.
  for (const auto& [adjective, found] : adjectives) words.push_back({adjective, found.second, true});
  return words;
}

}

const std::vector<CountryWord>& country_words() {
  static const std::vector<CountryWord> words = gather();
  return words;
}

bool is_country(std::string_view words) {
  static const auto kNames = [] {
    std::unordered_set<std::string> names;
    for (const CountryWord& word : country_words()) {
      if (!word.demonym) names.insert(text::lower(word.written));
    }
    return names;
  }();
  std::string name = text::lower(text::trim(words));
  if (name.starts_with("the ")) name.erase(0, 4);
  return kNames.contains(name);
}

}
