/*
 * Compares two names part by part to tell whether they can be one person's. The NameKeys
 * constructor folds the words and looks up nicknames once, and the comparisons then read only
 * those keys. `consistent` wants agreement and `clash` wants a contradiction, so neither is the
 * other's negation: the lone first names "John" and "Mary" are not consistent, yet do not clash.
 */
#include "dict/names/agreement.h"

#include "base/lists.h"
#include "dict/names/names.h"
#include "lexicon/keys.h"
#include "lexicon/nicknames.h"

namespace quelmor::dict::names {
namespace {

using Part = NameKeys::Part;
using enum NameKeys::TitleKind;

// The result views one of the literals below, not the name, so NameKeys may keep it after the
// PersonName is gone.
std::string_view generation_of(const PersonName& name) {
  for (std::string_view word : words(name.suffix)) {
    for (std::string_view generation : {"jr", "sr", "ii", "iii", "iv"}) {
      if (bare(word) == generation) return generation;
    }
  }
  return {};
}

NameKeys::TitleKind title_kind_of(const PersonName& name) {
  for (const std::string& title : lists::map(words(name.title), bare)) {
    if (title == "mr" || title == "sir" || title == "lord") return Masculine;
    if (title == "mrs" || title == "ms" || title == "miss" || title == "dame" || title == "lady")
      return Feminine;
  }
  return None;
}

// A title that tells no gender, such as "Dr", gives None and fits either kind.
bool titles_differ(const NameKeys& a, const NameKeys& b) {
  return a.title_kind != None && b.title_kind != None && a.title_kind != b.title_kind;
}

bool same_or_nickname(const Part& x, const Part& y) {
  return x.key == y.key || lists::contains(x.nicknames, y.key);
}

// An initial on either side reduces the test to first letters: "J." agrees with both "John" and
// "James".
bool given_agree(const Part& x, const Part& y) {
  return x.is_initial || y.is_initial ? x.letter == y.letter : same_or_nickname(x, y);
}

// Two full names are two people unless their given names are the same: "Lena Zimmermann" is not "Elena
// Zimmermann", though one name is a short form of the other. A short form alone, or with an initial, may
// still be either.
bool firsts_agree(const NameKeys& a, const NameKeys& b) {
  // Both names must have a first part; the caller checks this.
  const Part &x = *a.first, &y = *b.first;
  if (a.is_full() && b.is_full() && !x.is_initial && !y.is_initial) return x.key == y.key;
  return given_agree(x, y);
}

// As far as both names have them.
bool firsts_and_middles_agree(const NameKeys& a, const NameKeys& b) {
  if (a.first && b.first && !firsts_agree(a, b)) return false;
  // The walk stops at the first pair that disagrees or at the end of the shorter list. Reaching
  // either end means that no shared middle name differs, so a missing middle name agrees with
  // whatever the other has.
  const auto [rest_of_a, rest_of_b] = std::ranges::mismatch(a.middles, b.middles, given_agree);
  return rest_of_a == a.middles.end() || rest_of_b == b.middles.end();
}

bool last_names_agree(const NameKeys& a, const NameKeys& b) {
  return a.last && b.last && a.last_word->key == b.last_word->key;
}

bool is_given_name_of(const Part& word, const NameKeys& name) {
  return name.has_given() && same_or_nickname(word, *name.first);
}

bool is_last_name_of(const Part& word, const NameKeys& name) {
  return name.last && (word.key == name.last->key || word.key == name.last_word->key);
}

// "John S.", which may also be someone called John with the surname first.
bool is_name_and_initial(const NameKeys& name) {
  return name.has_given() && name.middles.empty() && name.last && name.last->is_initial;
}

// Tries both orders: "John S." fits John Smith by given name and surname letter, "Smith J." by
// surname and given letter. `shortened` must have passed is_name_and_initial, since its first and
// last are read unchecked.
bool initial_last_fits(const NameKeys& shortened, const NameKeys& name) {
  const auto letter = shortened.last->letter;
  return (is_given_name_of(*shortened.first, name) && name.last && name.last_word->letter == letter) ||
         (is_last_name_of(*shortened.first, name) && name.first && name.first->letter == letter);
}

// Two lone first names must have equal keys; nicknames count only against a name that has more
// parts.
bool single_word_fits(const Part& word, const NameKeys& name) {
  if (name.is_first_only()) return word.key == name.first->key;
  return is_given_name_of(word, name) || is_last_name_of(word, name);
}

}

// `nicknames` is looked up by `key`, which is set by then only because the struct declares it
// first.
Part::Part(std::string_view written)
    : key(lexicon::value_key(written)),
      letter(first_letter(written)),
      is_initial(initial(written)),
      nicknames(lexicon::nicknames::related_to(key)) {}

NameKeys::NameKeys(const PersonName& name)
    : generation(generation_of(name)), title_kind(title_kind_of(name)) {
  if (name.first) first.emplace(*name.first);
  for (std::string_view word : words(name.middle)) middles.emplace_back(word);
  if (name.last) {
    last.emplace(*name.last);
    last_word.emplace(names::last_word(name));
  }
}

bool consistent(const NameKeys& a, const NameKeys& b) {
  if (a.generation != b.generation || titles_differ(a, b)) return false;
  // These shapes go before the general comparison, which would take the first word of "Smith J."
  // for a given name.
  if (is_name_and_initial(a)) return initial_last_fits(a, b);
  if (is_name_and_initial(b)) return initial_last_fits(b, a);
  if (a.is_first_only()) return single_word_fits(*a.first, b);
  if (b.is_first_only()) return single_word_fits(*b.first, a);
  return last_names_agree(a, b) && firsts_and_middles_agree(a, b);
}

bool clash(const NameKeys& a, const NameKeys& b) {
  if (!a.generation.empty() && !b.generation.empty() && a.generation != b.generation) return true;
  if (titles_differ(a, b)) return true;
  // "Smith J." may be "J. Smith" written surname first: two names that can be one person do not clash.
  if (is_name_and_initial(a) && initial_last_fits(a, b)) return false;
  if (is_name_and_initial(b) && initial_last_fits(b, a)) return false;
  if (a.is_first_only() || b.is_first_only()) return false;
  if (!firsts_and_middles_agree(a, b)) return true;
  if (!a.last || !b.last) return false;
  // With an initial for a surname only letters can be compared: "John S." clashes with "John
  // Brown", S against B.
  if (a.last->is_initial || b.last->is_initial) return a.last_word->letter != b.last_word->letter;
  return !last_names_agree(a, b);
}

}
