/*
 * Tells names from contract language by embedded word lists and, in only_document_words, by the
 * document's own defined terms. is_never_a_name looks up the whole text as one key; the other
 * tests cut it into words and judge those. The words are views into the string that was cut, so a
 * lowered copy has to stay alive while they are in use.
 */
#include "dict/filters/vocabulary.h"

#include <unordered_set>

#include "base/lists.h"
#include "base/text.h"
#include "dict/places.h"
#include "embedded/dict.h"
#include "lexicon/keys.h"
#include "lexicon/word_set.h"

namespace quelmor::dict::filters {
namespace {

constexpr size_t kShortestAbstractNoun = 10;
// Signed, to match what count_if returns.
constexpr ptrdiff_t kMostWordsInAName = 5;

constexpr auto is_stop_word = lexicon::listed<embedded::stop_words_txt>;
constexpr auto is_particle = lexicon::listed<embedded::name_particles_txt>;

// Drops one final "s" and knows no grammar: "services" gives "service", but "glass" gives "glas".
// An empty word stays empty.
std::string_view singular(std::string_view word) {
  return word.substr(0, word.size() - word.ends_with('s'));
}

// Listed entries and the texts asked about both go through here, so a crude singular does no harm:
// both sides are cut alike.
std::string never_key(std::string_view text) {
  return std::string(singular(lexicon::value_key(text::trim_to_alnum(text))));
}

bool is_contract_word(std::string_view word) {
  return lexicon::listed<embedded::contract_words_txt>(word) ||
         lexicon::listed<embedded::contract_words_txt>(singular(word));
}

// Either the word is listed, or it has at least ten characters and a listed suffix. The length
// keeps short words from matching by their ending alone.
bool is_generic(std::string_view word) {
  static const auto suffixes = lexicon::entries_of(embedded::generic_suffixes_txt());
  return lexicon::listed<embedded::generic_words_txt>(word) ||
         (text::count_chars(word) >= kShortestAbstractNoun &&
          std::ranges::any_of(suffixes, [&](std::string_view suffix) { return word.ends_with(suffix); }));
}

std::vector<std::string_view> bare_words(std::string_view text) {
  auto words = lists::map(text::words(text), text::trim_to_alnum);
  std::erase(words, "");
  return words;
}

// Splits at everything but letters, digits and hyphens, so "sales/pre-sales" gives "sales" and
// "pre-sales". Stop words are left out, and the result may be empty.
std::vector<std::string_view> tokens_of(std::string_view lowered) {
  auto tokens = text::words(lowered, [](char32_t c) { return !text::is_alnum(c) && c != '-'; });
  std::erase_if(tokens, is_stop_word);
  return tokens;
}

}

bool is_never_a_name(std::string_view text) {
  static const auto keys = [] {
    const auto listed = lists::map(lexicon::entries_of(embedded::never_names_txt()), never_key);
    return std::unordered_set(listed.begin(), listed.end());
  }();
  return keys.contains(never_key(text));
}

bool not_a_name(std::string_view text) {
  if (text::any_char(text, text::is_ascii_digit) ||
      text::any_char(text, text::one_of<'#', '(', ')', '/', '@', '[', '\\', ']', U'§'>)) {
    return true;
  }
  const std::string lowered = text::lower(text);
  auto words = bare_words(lowered);
  std::erase_if(words, is_stop_word);
  // At least one word must be generic; contract words and single letters alone do not rule a name
  // out. That also makes the answer false when no words are left.
  return std::ranges::any_of(words, is_generic) && std::ranges::all_of(words, [](std::string_view word) {
           return is_generic(word) || is_contract_word(word) || text::count_chars(word) == 1;
         });
}

bool not_shaped_like_a_name(std::string_view text) {
  const auto words = bare_words(text);
  if (words.empty()) return false;
  const auto in_lower_case = [](std::string_view word) { return text::starts_with(word, text::is_lower); };
  // A lower-case start followed by a capitalised word looks like a cut from a sentence, as in
  // "between Acme". Text wholly in lower case passes, since a name may be typed that way.
  if (in_lower_case(words[0]) && !is_particle(words[0]) && !std::ranges::all_of(words, in_lower_case)) {
    return true;
  }
  const auto lowered = lists::map(words, text::lower);
  // Particles are not counted, so a name may have five other words besides them.
  return std::ranges::count_if(lowered, std::not_fn(is_particle)) > kMostWordsInAName ||
         std::ranges::any_of(lowered, lexicon::listed<embedded::product_words_txt>);
}

bool only_document_words(std::string_view text, const DetectContext& context, bool strict) {
  const std::string lowered = text::lower(text);
  if (context.defined.contains(lowered)) return true;

  auto tokens = tokens_of(lowered);
  std::erase_if(tokens, [](std::string_view token) { return text::count_chars(token) < 2; });
  // Pure punctuation counts as document words, but stop words or single letters that left no token
  // do not.
  if (tokens.empty()) return !text::any_char(lowered, text::is_alnum);

  // The defined terms match across singular and plural both ways: "suppliers" finds "supplier",
  // and "supplier" finds "suppliers".
  return std::ranges::all_of(tokens, [&](std::string_view token) {
    return context.defined.has_word(token) || context.defined.has_word(singular(token)) ||
           context.defined.has_word(text::concat(token, 's')) ||
           (strict && (is_contract_word(token) || places::is_public_place(token)));
  });
}

bool only_department_words(std::string_view text) {
  const std::string lowered = text::lower(text);
  const auto tokens = tokens_of(lowered);
  // all_of is true for an empty list, hence the check for tokens first.
  return !tokens.empty() && std::ranges::all_of(tokens, lexicon::listed<embedded::department_words_txt>);
}

}
