/*
 * Gathers the generic terms that a text defines in quotation marks, so that guesses made of them
 * can be recognised as document language. defined_terms goes through the quoted terms, leaves out
 * those that read as a name or have a full name beside them, and stores the rest in lower case.
 * DefinedTerms keeps whole terms and their single words apart, and both lookups expect lower-case
 * input.
 */
#include "dict/filters/context.h"

#include "base/text.h"
#include "dict/filters/short_names.h"
#include "lexicon/english.h"
#include "lexicon/given_names.h"
#include "lexicon/nicknames.h"

namespace quelmor::dict::filters {
namespace {

// Of a name written before a quoted term, as many words as a person's name has.
constexpr size_t kNameWords = 4;

bool is_not_alnum(char32_t c) {
  return !text::is_alnum(c);
}

std::string_view last_word(std::string_view text) {
  text = text::trim_end(text, is_not_alnum);
  return text.substr(text::trim_end(text, text::is_alnum).size());
}

std::string_view first_word(std::string_view text) {
  text = text::trim_start(text, is_not_alnum);
  return {text.begin(), text::trim_start(text, text::is_alnum).begin()};
}

// Robert "Bob" Smith, Priyanka "Pri" Nair
bool is_short_for(std::string_view word, std::string_view term) {
  // A single letter would otherwise count as the beginning of any capitalised word that starts
  // with it.
  if (text::count_chars(term) < 2) return false;
  return lexicon::nicknames::related(word, term) ||
         (text::starts_with(word, text::is_upper) && text::count_chars(word) > text::count_chars(term) &&
          text::lower(word).starts_with(text::lower(term)));
}

// The words of the name that a parenthesis opens after: "Robert Smith" of Robert Smith ("Rob").
std::vector<std::string_view> name_before(std::string_view text, const QuotedTerm& quoted) {
  // Collected backwards from the quoted term, so the nearest word comes first: "Smith", then
  // "Robert". A word without a capital ends the name.
  const std::string_view before = text::trim_end(text.substr(0, quoted.start), is_not_alnum);
  std::vector<std::string_view> words;
  for (std::string_view rest = before; words.size() < kNameWords;) {
    const std::string_view word = last_word(rest);
    if (word.empty() || !text::starts_with(word, text::is_upper)) break;
    words.push_back(word);
    rest = text::trim_end(rest.substr(0, rest.size() - word.size()), text::is_space);
  }
  return words;
}

bool reads_as_a_name(std::string_view text, const QuotedTerm& quoted) {
  const std::string_view term = quoted.term;
  if (text::contains(term, " ")) return lexicon::given_names::looks_like_a_full_name(term);
  const auto shortens = [&](std::string_view word) { return is_short_for(word, term); };
  // The word after the term is tried too, for names with the nickname in the middle. The last test
  // needs a small letter, so a term wholly in capitals does not become a name merely by being no
  // English word.
  return lexicon::nicknames::is_first_name(term) ||
         std::ranges::any_of(name_before(text, quoted), shortens) ||
         shortens(first_word(text.substr(quoted.end))) ||
         (text::any_char(term, text::is_lower) && !lexicon::english::is_an_english_word(term));
}

}

void DefinedTerms::insert(std::string_view lowered_term) {
  terms_.emplace(lowered_term);
  for (std::string_view word : text::words(lowered_term)) words_.emplace(word);
}

// Moves the set nodes over instead of copying them. Entries already present stay behind in the
// by-value parameter and go with it.
void DefinedTerms::merge(DefinedTerms other) {
  terms_.merge(other.terms_);
  words_.merge(other.words_);
}

DefinedTerms defined_terms(std::string_view text) {
  DefinedTerms defined;
  for (const QuotedTerm& quoted : quoted_terms(text)) {
    if (!reads_as_a_name(text, quoted) && !full_name_of(text, quoted))
      defined.insert(text::lower(quoted.term));
  }
  return defined;
}

}
