/*
 * Judges whether a name belongs to a company and whether an acronym is its short form. The central
 * step is initials, which turns each word into a Contribution once and then strings the
 * contributions together under each combination of options that changes something.
 * defined_for_a_company compares the acronym with those readings, after has_legal_form has vouched
 * for the full name. surely_a_company is the looser test and never looks at the initials. The word
 * lists are embedded in the program.
 */
#include "dict/filters/company_names.h"

#include <unordered_map>

#include "base/lists.h"
#include "base/text.h"
#include "dict/patterns/validators.h"
#include "embedded/dict.h"
#include "lexicon/english.h"
#include "lexicon/word_set.h"

namespace quelmor::dict::filters {
namespace {

constexpr size_t kLongestCompanyAcronym = 6;

// A reading of initials is a combination of these.
enum Option : unsigned { kKeepConnectors = 1, kKeepLegalForms = 2, kWholeCapitals = 4, kCamelHumps = 8 };
// One past the highest combination of the four flags, so a further Option has to double it.
constexpr unsigned kReadings = 16;

// What one word of a name adds to its initials.
struct Contribution {
  unsigned needs = 0;  // the options without which it adds nothing
  std::string plain;
  std::string whole;  // in place of `plain` under kWholeCapitals, unless empty
  std::string humps;  // likewise under kCamelHumps

  unsigned options_that_matter() const {
    return needs | (whole.empty() ? 0u : kWholeCapitals) | (humps.empty() ? 0u : kCamelHumps);
  }

  std::string_view under(unsigned options) const {
    if ((options & needs) != needs) return {};
    if ((options & kWholeCapitals) && !whole.empty()) return whole;
    return (options & kCamelHumps) && !humps.empty() ? humps : plain;
  }
};

std::vector<std::string_view> pieces_of(std::string_view name) {
  return text::words(name, [](char32_t c) { return text::is_space(c) || c == ','; });
}

std::string humps_of(std::string_view word) {
  std::string humps;
  // A hump is a capital right after a small letter, so a run of capitals counts once. The first
  // character is taken in its own case: "NorthStar" gives "NS", "eLamp" gives "eL".
  for (bool after_lower = false; text::Char c : text::Chars(word)) {
    if (c.start == 0 || (after_lower && text::is_upper(c.value))) text::append(humps, c.value);
    after_lower = text::is_lower(c.value);
  }
  return humps;
}

Contribution contribution_of(std::string_view word) {
  Contribution adds;
  if (word == "&") return adds;
  const std::string lowered = text::lower(word);
  if (lexicon::listed<embedded::connector_words_txt>(lowered)) adds.needs = kKeepConnectors;
  // This assignment replaces the one above, so a word on both lists depends on kKeepLegalForms
  // alone.
  if (lexicon::listed<embedded::legal_form_words_txt>(lowered)) adds.needs = kKeepLegalForms;

  const std::string letters = text::only(word, text::is_letter);
  const size_t count = text::count_chars(letters);
  const bool dotted = text::contains(word, ".");
  // "S.A." has two letters and adds "SA" as a unit. A short dotted word without capitals adds
  // nothing.
  if (dotted && count <= 3) {
    adds.plain = text::only(word, text::is_upper);
    return adds;
  }
  const std::string_view first = text::first_chars(word, 1);
  adds.plain = text::starts_with(first, text::is_upper) ? std::string(first) : text::upper(first);
  // "ABC" adds "A", or "ABC" under kWholeCapitals. Words of more than five letters in capitals are
  // taken as ordinary words set in capitals.
  if (!dotted && count >= 2 && count <= 5 && text::all_chars(letters, text::is_upper)) adds.whole = letters;
  if (text::any_char(word.substr(first.size()), text::is_lower)) adds.humps = humps_of(word);
  // Humps equal to the plain initial are cleared, so that options_that_matter does not ask for a
  // reading that changes nothing.
  if (adds.humps == adds.plain) adds.humps.clear();
  return adds;
}

}

bool is_acronym(std::string_view text) {
  return text.size() >= 2 && text::all_chars(text, text::is_ascii_upper);
}

bool has_legal_form(std::string_view name) {
  // The pieces below are views into this string, so it has to be a named variable that outlives
  // them.
  const std::string lowered = text::lower(name);
  return patterns::legal_form(text::trim_end(name, text::one_of<' ', ',', '.'>)) ||
         std::ranges::any_of(pieces_of(lowered), lexicon::listed<embedded::legal_form_words_txt>);
}

std::optional<std::string_view> company_kind(std::string_view word) {
  // Built on the first call and kept. The values are views, so the embedded list must last as long
  // as the map; of two spellings that differ only in case, the later entry wins.
  static const auto kinds = [] {
    std::unordered_map<std::string, std::string_view> by_lower_case;
    for (std::string_view kind : lexicon::entries_of(embedded::company_kinds_txt())) {
      by_lower_case[text::ascii_lower(kind)] = kind;
    }
    return by_lower_case;
  }();
  const auto found = kinds.find(text::ascii_lower(word));
  if (found == kinds.end()) return std::nullopt;
  return found->second;
}

bool surely_a_company(std::string_view full_name, std::string_view short_name) {
  const auto distinctive = [](std::string_view piece) {
    const std::string word = text::lower(text::trim_to_alnum(piece));
    return !word.empty() && !lexicon::listed<embedded::connector_words_txt>(word) &&
           !lexicon::listed<embedded::contract_words_txt>(word);
  };
  return has_legal_form(full_name) ||
         (is_acronym(short_name) && std::ranges::any_of(text::words(full_name), distinctive));
}

bool defined_for_a_company(std::string_view full_name, std::string_view short_name) {
  short_name = text::trim(short_name);
  if (!is_acronym(short_name) || short_name.size() > kLongestCompanyAcronym || !has_legal_form(full_name)) {
    return false;
  }
  // front() needs at least one piece, so the has_legal_form check has to come first. For "Crane
  // Rental Mills Ltd" the short name "CRM" is found among the initials, in the reading that leaves
  // out "Ltd".
  return text::ascii_lower(pieces_of(full_name).front()) == text::ascii_lower(short_name) ||
         lists::contains(initials(full_name), short_name) ||
         !lexicon::english::is_an_english_word(short_name);
}

std::vector<std::string> initials(std::string_view name) {
  const auto words = lists::map(pieces_of(name), contribution_of);
  unsigned relevant = 0;
  for (const Contribution& word : words) relevant |= word.options_that_matter();

  std::vector<std::string> readings;
  for (unsigned options = 0; options < kReadings; ++options) {
    // Skips a combination with an option that no word reacts to, as it would repeat an earlier
    // reading. "House of Lamps" reacts to connectors and humps, which gives "HL", "HOL", "HL" and
    // "HoL". An empty name gives one empty reading.
    if (options & ~relevant) continue;
    std::string& reading = readings.emplace_back();
    for (const Contribution& word : words) reading += word.under(options);
  }
  return readings;
}

}
