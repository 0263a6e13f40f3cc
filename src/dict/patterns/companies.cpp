/*
 * Finds company names in four passes over one text, each with its own pattern, and gathers them in
 * one list. A pass takes a match, drops words in front that belong to the sentence or to a label,
 * or rejects the match for them, and pushes what remains. Names stay views into the searched text
 * throughout, because the helpers work out a name's offset from its address and widen it in place;
 * a copied string would break them.
 */
#include "dict/patterns/companies.h"

#include <array>

#include "base/text.h"
#include "dict/patterns/library.h"
#include "dict/places.h"
#include "embedded/dict.h"
#include "lexicon/word_set.h"

namespace quelmor::dict::patterns {
namespace {

using Names = std::vector<std::string_view>;
using Words = std::span<const std::string_view>;

// The full stop after these may as well end the sentence, so it stays in the text.
constexpr std::array kFormsBeforeFullStop{"Inc.", "Ltd.", "Corp.", "Co.", "Bhd.", "INC.", "LTD.", "CORP."};

// The words must be views into one text, in order, and at least one. The result runs from the
// first to the last, with the blanks and line breaks between them as written.
std::string_view stretch(Words words) {
  return {words.front().begin(), words.back().end()};
}

size_t count_letters(std::string_view word) {
  return text::count_chars(word, text::is_letter);
}

// Initials alone before a legal form are no name.
bool has_name_word(Words words) {
  // The last word is left out of the count, as it is the legal form or business word: "J.P. Ltd"
  // has only two letters in front of it and is turned down.
  return std::ranges::any_of(words.first(words.size() - 1),
                             [](std::string_view word) { return count_letters(word) >= 3; });
}

bool starts_a_sentence(std::string_view word) {
  return lexicon::listed<embedded::sentence_starters_txt>(word);
}

// Calls `found` with each match, cut short where it runs on into a second company's name.
void each_company(const Regex& pattern, Regex::Subject subject, auto found) {
  for (size_t from = 0; const auto match = pattern.find(subject, from);) {
    // Offsets in `next` count from the start of the match, hence the addition below. The first
    // name ends with group 1, and the search resumes where the whole NEXT_COMPANY match ends.
    const auto next = named<"NEXT_COMPANY">().find(match->text);
    found(next ? match->text.substr(0, next->group(1)->end) : match->text, next.has_value());
    from = next ? match->start + next->end : match->end;
  }
}

std::string_view with_proper_end(std::string_view text, std::string_view name) {
  const size_t start = text::offset_in(text, name);
  if (const auto tail = named<"KG_TAIL">().find(text_after(text, start + name.size()))) {
    return text.substr(start, name.size() + tail->end);
  }
  // Tried only when no longer tail follows. "Acme Inc." becomes "Acme Inc", while a name that ends
  // in a dotted form outside the list keeps its full stop.
  if (std::ranges::any_of(kFormsBeforeFullStop, [&](const char* form) { return name.ends_with(form); })) {
    name.remove_suffix(1);
  }
  return name;
}

// "J.P.Morgan Ltd" is matched from its last capital only.
std::string_view with_dotted_prefix(std::string_view text, std::string_view name) {
  const std::string_view before = text_before(text, text::offset_in(text, name));
  if (!before.ends_with('.') || !text::ends_with(before.substr(0, before.size() - 1), text::is_alnum)) {
    return name;
  }
  const auto in_prefix = [](char32_t c) { return text::is_alnum(c) || c == '-' || c == '.'; };
  return {text::trim_end(before, in_prefix).end(), name.end()};
}

// "a Delaware Corporation"
bool is_place_of_incorporation(std::string_view text, Words words) {
  if (words.back() != "Corporation") return false;
  const auto before =
      text::trim_end(text.substr(0, text::offset_in(text, words[0])), text::one_of<' ', '\t'>);
  // The letters at the very end of the text before the name, so "a" counts only as a word of its
  // own. Lower-casing lets an "A" that opens a sentence count too.
  const std::string article =
      text::ascii_lower(before.substr(text::trim_end(before, text::is_letter).size()));
  if (article != "a" && article != "an") return false;

  const auto spelled = [](std::string_view word) { return text::count_chars(word) >= 2; };
  return places::is_public_place(
      text::join(words.first(words.size() - 1) | std::views::filter(spelled), " "));
}

void push_companies(Names& names, Regex::Subject subject) {
  const std::string_view text = subject.text();
  each_company(named<"ORG_LEGAL">(), subject, [&](std::string_view match, bool) {
    // Sentence starters come off only while more than two words remain. If the first of the last
    // two is still one, nothing but a legal form would follow it, and the match is dropped.
    auto words = text::words(with_proper_end(text, match));
    while (words.size() > 2 && starts_a_sentence(words[0])) words.erase(words.begin());
    if (starts_a_sentence(words[0])) return;

    // The prefix is added after the starters are gone, since it must touch the first word that
    // stays. The words are then cut afresh from the longer name.
    words = text::words(with_dotted_prefix(text, stretch(words)));
    if (has_name_word(words) && !is_place_of_incorporation(text, words)) names.push_back(stretch(words));
  });
}

void push_business_companies(Names& names, Regex::Subject subject) {
  each_company(named<"ORG_BUSINESS">(), subject, [&](std::string_view match, bool ends_in_legal_form) {
    if (ends_in_legal_form) return;
    // Starters are skipped until the first other word, which decides the whole match: a qualifier
    // rejects it, anything else makes it the start of the name. At most one name comes from a
    // match.
    for (auto words = text::words(match); words.size() >= 2; words.erase(words.begin())) {
      if (lexicon::listed<embedded::contract_qualifiers_txt>(words[0])) return;
      if (starts_a_sentence(words[0])) continue;
      if (has_name_word(words)) names.push_back(stretch(words));
      return;
    }
  });
}

void push_lower_case_companies(Names& names, Regex::Subject subject) {
  for (const auto& match : named<"ORG_LEGAL_LOWER">().find_all(subject)) {
    const std::string_view name = match.group(1)->text;
    if (!lexicon::listed<embedded::lower_case_lead_words_txt>(text::words(name)[0])) names.push_back(name);
  }
}

// A label or a short word in front belongs to the signature block, as long as enough of a name remains.
bool opens_with_label(Words words) {
  // A listed label leaves at least two words, an unlisted short one at least three: "BY ACME
  // TRADING LTD" loses "BY", and "ACME" then stays with its four letters.
  if (lexicon::listed<embedded::capital_labels_txt>(words[0])) return words.size() >= 3;
  return count_letters(words[0]) < 4 && words.size() >= 4;
}

void push_capital_companies(Names& names, Regex::Subject subject) {
  each_company(named<"ORG_LEGAL_CAPS">(), subject, [&](std::string_view match, bool) {
    auto words = text::words(text::trim_end(match, text::one_of<'.'>));
    while (opens_with_label(words)) words.erase(words.begin());
    // On one line the name is found by its legal form.
    if (has_name_word(words) && text::any_char(stretch(words), text::one_of<'\n', '\r'>)) {
      names.push_back(stretch(words));
    }
  });
}

}

// The names come in the order of the passes, not of the text.
std::vector<std::string_view> find_companies(Regex::Subject subject) {
  Names names;
  push_companies(names, subject);
  push_business_companies(names, subject);
  push_lower_case_companies(names, subject);
  push_capital_companies(names, subject);
  return names;
}

}
