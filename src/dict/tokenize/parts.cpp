#include "dict/tokenize/parts.h"

#include <set>

#include "base/lists.h"
#include "base/text.h"
#include "dict/filters/company_names.h"
#include "dict/names/names.h"
#include "dict/patterns/validators.h"
#include "dict/places.h"
#include "embedded/dict.h"
#include "lexicon/given_names.h"
#include "lexicon/keys.h"
#include "lexicon/languages.h"
#include "lexicon/nicknames.h"
#include "lexicon/word_set.h"

namespace quelmor::dict::tokenize {
namespace {

bool in_lower_case(std::string_view text) {
  return text::lower(text) == text;
}

std::string capitalised(std::string_view word) {
  const std::string_view first = text::first_chars(word, 1);
  return text::upper(first) + text::lower(word.substr(first.size()));
}

// "VAN DYKE" gives "Van Dyke"; a name with a small letter in it is left alone.
std::string title_case(std::string_view name) {
  if (text::any_char(name, text::is_lower)) return std::string(name);
  return text::join(lists::map(text::split(name, " "), capitalised), " ");
}

// A word of the law of any language says what a body is, as "Landgericht" of "Landgericht Hamburg", and
// names none of them.
bool is_distinctive(std::string_view word) {
  const std::string lowered = text::lower(word);
  return text::all_chars(word, text::is_letter) && !lexicon::given_names::is_common_word(word) &&
         !lexicon::listed<embedded::department_words_txt>(lowered) &&
         !lexicon::listed<embedded::common_company_words_txt>(lowered) &&
         !lexicon::listed<embedded::contract_words_txt>(lowered) && !filters::company_kind(word) &&
         !places::is_public_place(word) && !lexicon::languages::is_law_word(word);
}

// The first word of a company's name, when it is enough to tell the company by.
std::optional<std::string_view> company_word(std::string_view name) {
  const auto form = patterns::legal_form(name);
  std::string_view stem = text::trim(name);
  if (form && stem.ends_with(*form)) stem.remove_suffix(form->size());
  const auto words = text::words(stem);
  if (words.empty()) return std::nullopt;

  const std::string_view word = text::trim_to_alnum(words[0]);
  const size_t length = text::count_chars(word);
  const bool long_enough = length > 3 || (length == 3 && form && text::all_chars(word, text::is_upper));
  const bool written_as_name = text::starts_with(word, text::is_upper) || in_lower_case(stem);
  // "John" of a misread "John Smith and Acme Ltd" would stand for the company wherever John is named.
  if (!long_enough || !written_as_name || !is_distinctive(word) ||
      lexicon::given_names::is_first_name(word) || lexicon::value_key(word) == lexicon::value_key(name)) {
    return std::nullopt;
  }
  return word;
}

bool known_in_lower_case(const Entry& entry) {
  return in_lower_case(entry.entity.canonical_value) ||
         std::ranges::any_of(entry.aliases, [](const Alias& alias) {
           return text::any_char(alias.value, text::is_letter) && in_lower_case(alias.value);
         });
}

std::vector<Part> company_parts(const Entry& entry) {
  const auto written = company_word(entry.entity.canonical_value);
  if (!written) return {};
  const std::string word = lexicon::canonical(*written);
  std::set<std::string> keys{word, capitalised(word), text::upper(word)};
  // In small letters only where the company is known so: a word found with its capital may be an ordinary
  // word of a language that the lists do not know ("Servicio", "Plataforma"), as with a value alone.
  if (known_in_lower_case(entry)) keys.insert(text::lower(word));
  return lists::map(keys, [](const std::string& key) { return Part{key}; });
}

bool is_usable(std::string_view piece) {
  return text::count_chars(piece) >= 3 && text::starts_with(piece, text::is_upper) &&
         text::all_chars(piece, [](char32_t c) { return text::is_letter(c) || c == '\'' || c == '-'; }) &&
         !names::is_title(piece) && !lexicon::listed<embedded::contract_words_txt>(text::ascii_lower(piece));
}

// A name met in capitals is also looked for as it is usually written.
void push_piece(std::vector<Part>& parts, std::string_view piece, const Role& role) {
  if (lexicon::given_names::is_common_word(piece)) return;
  const std::string key = lexicon::canonical(piece);
  if (std::string titled = title_case(key); titled != key) {
    parts.push_back({std::move(titled), {role.kind, role.last_initial, title_case(role.first_name)}});
  }
  parts.push_back({key, role});
}

std::vector<Part> person_parts(const PersonName& name) {
  std::vector<Part> parts;
  if (!name.sure) {
    const auto words = names::words(name);
    if (words.size() <= 1 && !name.title) return parts;
    for (std::string_view word : words | std::views::filter(is_usable)) push_piece(parts, word, {});
    return parts;
  }
  if (!name.last) return parts;

  const std::string_view last_word = names::last_word(name);
  if (name.first && is_usable(*name.first)) {
    const Role role{.kind = Role::First, .last_initial = names::first_letter(last_word)};
    push_piece(parts, *name.first, role);
    for (const std::string& nickname :
         lists::map(lexicon::nicknames::searchable_for(*name.first), capitalised)) {
      if (is_usable(nickname)) push_piece(parts, nickname, role);
    }
  }
  if (is_usable(last_word)) {
    const Role role{.kind = Role::Last, .first_name = name.first.value_or("")};
    if (*name.last != last_word) push_piece(parts, *name.last, role);
    push_piece(parts, last_word, role);
  }
  return parts;
}

}

std::vector<Part> parts_of(const Entry& entry) {
  switch (entry.entity.type) {
    case EntityType::Org: return company_parts(entry);
    case EntityType::Person: return person_parts(names::person_name(entry.entity));
    default: return {};
  }
}

}
