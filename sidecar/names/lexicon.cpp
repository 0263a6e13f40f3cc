/*
 * Builds one table from a word's key to the set of its traits, out of plain lists, a sectioned
 * vocabulary and country words, and a second from key to country. Both are filled in the
 * constructor and only read afterwards. Spellings that key_of brings to one key share an entry,
 * where their traits add up whichever source gave them.
 */
#include "names/lexicon.h"

#include <map>

#include "base/text.h"
#include "base/words.h"
#include "embedded/names.h"
#include "lexicon/countries.h"
#include "lexicon/languages.h"
#include "lexicon/word_set.h"

namespace quelmor::sidecar {
namespace {

// Room reserved to spare rehashing while the lists load; it is no limit.
constexpr size_t kExpectedEntries = 170'000;

bool is_accent(char32_t c) {
  return c >= 0x300 && c <= 0x36F;
}

// The letters that do not decompose into a plain one and an accent, and the typographic marks.
std::string_view plain_form(char32_t c) {
  static const std::map<char32_t, std::string_view> kForms{
      {U'ı', "i"},  {U'ł', "l"},  {U'ø', "o"},  {U'đ', "d"}, {U'ð', "d"}, {U'þ', "th"},
      {U'ß', "ss"}, {U'æ', "ae"}, {U'œ', "oe"}, {U'’', "'"}, {U'‐', "-"}, {U'‑', "-"}};
  const auto found = kForms.find(c);
  return found == kForms.end() ? "" : found->second;
}

}

std::string_view word_before(std::string_view text, size_t at) {
  size_t end = at;
  while (end > 0 && text::is_space(text::char_before(text, end).value))
    end = text::char_before(text, end).start;
  // One full stop is left off: before "Hacker" in "Prof. Dr. Hacker" the end moves from 9 to 8,
  // which gives "Dr".
  if (end > 0 && text[end - 1] == '.') --end;
  size_t start = end;
  while (start > 0 && text::is_letter(text::char_before(text, start).value)) {
    start = text::char_before(text, start).start;
  }
  // "sig.ra", "dott.ssa": an abbreviation with its ending in small letters after a full stop is one word.
  if (start > 1 && start < end && text[start - 1] == '.' &&
      text::is_lower(text::char_at(text, start).value) &&
      text::is_letter(text::char_before(text, start - 1).value)) {
    start = start - 1;
    while (start > 0 && text::is_letter(text::char_before(text, start).value))
      start = text::char_before(text, start).start;
  }
  return text.substr(start, end - start);
}

std::string key_of(std::string_view written) {
  const bool ascii = std::ranges::all_of(written, [](unsigned char c) { return c < 0x80; });
  // Decomposing splits "é" into "e" and a combining accent, which the loop below can then drop.
  std::string lowered = ascii ? text::ascii_lower(written) : text::nfd(text::lower(written));
  std::erase(lowered, '.');
  if (ascii) return lowered;

  std::string key;
  for (const text::Char c : text::Chars(lowered)) {
    // "Łódź" becomes "lodz": "ł" goes through the table, "ó" and "ź" lose their accents. A soft
    // hyphen goes too, so that it cannot give a word a second key.
    if (const std::string_view plain = plain_form(c.value); !plain.empty()) {
      key += plain;
    } else if (!is_accent(c.value) && c.value != U'\u00AD') {
      text::append(key, c.value);
    }
  }
  return key;
}

Lexicon::Lexicon() {
  entries_.reserve(kExpectedEntries);
  // The ordinary words must be in before the list that excludes them, and the vocabulary after all
  // lists, because it removes traits that they gave.
  add_list(embedded::common_words_txt(), Trait::Common);
  add_list(embedded::ordinary_words_txt(), Trait::Ordinary);
  add_list(embedded::first_names_txt(), Trait::GivenName);
  // English speakers' names that are also words are all in the list above. Those of other languages, such
  // as "Can" and "Long", would turn too many words into names.
  add_list(embedded::given_names_txt(), Trait::GivenName, /*unless=*/Trait::Ordinary);
  add_list(embedded::surnames_txt(), Trait::Surname);
  add_list(embedded::major_places_txt(), Trait::MajorPlace);
  add_list(embedded::minor_places_txt(), Trait::MinorPlace);
  add_vocabulary(embedded::vocabulary_txt());
  add_countries();
}

void Lexicon::add_list(std::string_view list, Trait trait, Traits unless) {
  for (const std::string_view line : lexicon::entries_of(list)) {
    Traits& traits = entries_[key_of(line)];
    if (!traits.any_of(unless)) traits.add(trait);
  }
}

void Lexicon::add_vocabulary(std::string_view vocabulary) {
  std::optional<Trait> section;
  for (const std::string_view line : lexicon::entries_of(vocabulary)) {
    if (line.starts_with('[')) {
      section = from_word<Trait>(line.substr(1, line.size() - 2));
    } else {
      for (const std::string_view entry : text::words(line, [](char32_t c) { return c == ','; })) {
        // Entries go in without key_of, so the vocabulary must already be in key form: lower case,
        // no accents, no full stops. One above the first heading throws, as no section is set.
        Traits& traits = entries_[std::string(text::trim(entry))];
        traits.add(section.value());
        // This takes away only what was given before; a later section can add it again.
        if (section == Trait::Function) traits.remove({kPersonName, kPlaceName});
        if (section == Trait::MajorPlace) traits.remove(Trait::GivenName);
      }
    }
  }
}

void Lexicon::add_countries() {
  for (const lexicon::countries::CountryWord& word : lexicon::countries::country_words()) {
    const std::string key = key_of(word.written);
    Traits& traits = entries_[key];
    if (word.demonym) {
      // "German" is also a given name (Germán), but written so it is the adjective.
      traits.add(Trait::Nationality);
    } else if (!traits.any_of(Trait::Function)) {
      traits.add(Trait::MajorPlace);
    }
    // Where words share a key, the first region stays. A function word gets its region too, though
    // not the place trait.
    if (!word.region.empty()) regions_.try_emplace(key, word.region);
  }
}

// The view points into the lexicon's own map and must not outlive it.
std::optional<std::string_view> Lexicon::region_of(const std::string& key) const {
  const auto found = regions_.find(key);
  return found == regions_.end() ? std::nullopt : std::optional<std::string_view>(found->second);
}

Traits Lexicon::traits(const std::string& key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? Traits() : found->second;
}

bool Lexicon::is_honorific(std::string_view word) const {
  return lexicon::languages::is_honorific(word) || traits(key_of(word)).any_of(Trait::Honorific);
}

}
