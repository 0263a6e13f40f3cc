/*
 * Names the shortened form in which a text writes a known name, and writes a name in a given form.
 * `form_of` has the Classifier pick a form, then keeps it only if `render` can produce it and the
 * result differs from the canonical value; otherwise it answers Full. `variants` runs `render`
 * over all forms to list the distinct spellings. Full therefore stands both for the value itself
 * and for whatever no other form describes.
 */
#include "dict/names/forms.h"

#include "base/lists.h"
#include "base/text.h"
#include "dict/names/names.h"
#include "lexicon/keys.h"
#include "lexicon/nicknames.h"
#include "models/placeholder.h"

namespace quelmor::dict::names {
namespace {

using enum NameForm;
using Piece = std::optional<std::string_view>;

// "J." for "John"
std::optional<std::string> initial_of(std::string_view word) {
  const auto letter = first_letter(word);
  if (!letter) return std::nullopt;
  return text::to_utf8(std::u32string{*letter, U'.'});
}

// Words without an initial are skipped, and no initials at all gives nullopt rather than an empty
// string, so that all_of drops the forms that need a middle name.
std::optional<std::string> middle_initials(const PersonName& name, std::string_view separator) {
  std::vector<std::string> initials;
  for (std::string_view word : words(name.middle)) {
    if (const auto initial = initial_of(word)) initials.push_back(*initial);
  }
  if (initials.empty()) return std::nullopt;
  return text::join(initials, separator);
}

// The pieces in a row, when all of them are there.
std::optional<std::string> all_of(std::initializer_list<Piece> pieces) {
  std::string whole;
  for (const Piece& piece : pieces) {
    if (!piece) return std::nullopt;
    whole += *piece;
  }
  return whole;
}

// True for an empty list, which after_last_name relies on when nothing follows the given name.
bool all_initials(std::span<const std::string_view> words) {
  return std::ranges::all_of(words, [](std::string_view word) { return initial(word).has_value(); });
}

// Works out which form of one name a text uses.
class Classifier {
 public:
  // Keeps a reference, so the name must outlive the classifier. It must also have a last name,
  // which is_whole_last reads unchecked.
  explicit Classifier(const PersonName& name) : name_(name) {}

  NameForm classify(std::string_view written) const {
    const size_t comma = written.find(',');
    // A comma counts only after this name's surname; other texts with a comma go on to the tests
    // below.
    if (comma != std::string_view::npos && is_last(written.substr(0, comma))) {
      return after_last_name(split_initials(written.substr(comma + 1)));
    }
    const auto words = text::words(written);
    if (words.size() == 1) return of_one_word(words[0]);
    // Two words ending in an initial are settled here against the known name, since their shape
    // alone does not tell the order: "John S." is FirstInitial, "Smith J." is LastInitial.
    if (words.size() == 2 && initial(words[1])) {
      if (is_given(words[0])) return FirstInitial;
      if (is_last(words[0])) return LastInitial;
    }
    return by_parts(parse(written));
  }

 private:
  static std::string key_of(std::string_view word) {
    return lexicon::value_key(text::trim(word, text::one_of<','>));
  }

  bool is_whole_last(std::string_view word) const { return key_of(word) == lexicon::value_key(*name_.last); }

  bool is_last(std::string_view word) const {
    return is_whole_last(word) || key_of(word) == lexicon::value_key(last_word(name_));
  }

  // Nicknames count as the given name, so a text with a nickname gets the same form as one with
  // the name itself.
  bool is_given(std::string_view word) const {
    const auto first = given(name_);
    return first && (key_of(word) == lexicon::value_key(*first) || lexicon::nicknames::related(*first, word));
  }

  NameForm after_last_name(std::span<const std::string_view> words) const {
    // Must come before the next test, which an empty list would pass as LastInitial.
    if (words.empty()) return Last;
    if (all_initials(words)) return LastInitial;
    // For John Smith, "Smith, John" gives LastFirst and "Smith, John A." gives LastFirstMi. Any
    // later word that is not an initial makes it Full.
    if (!is_given(words[0]) || !all_initials(words.subspan(1))) return Full;
    return words.size() == 1 ? LastFirst : LastFirstMi;
  }

  NameForm of_one_word(std::string_view word) const {
    // A word that is both given name and surname counts as First.
    if (is_given(word)) return First;
    if (is_whole_last(word)) return Last;
    return is_last(word) ? LastShort : Full;
  }

  // Judges by which parts are present and does not compare them with the known name. "J. Smith" is
  // InitialLast and "J. A. Smith" InitialsLast. A text without a middle name is FirstLast only if
  // the known name has one to leave out.
  NameForm by_parts(const PersonName& written) const {
    if (written.first && initial(*written.first)) return written.middle ? InitialsLast : InitialLast;
    if (written.middle) return middle_spelled(name_) && !middle_spelled(written) ? FirstMiLast : Full;
    return name_.middle ? FirstLast : Full;
  }

  const PersonName& name_;
};

}

std::optional<std::string> render(const PersonName& name, NameForm form) {
  // Without a full surname there is nothing to shorten reliably, so no form is rendered.
  if (!name.sure || !name.last || initial(*name.last)) return std::nullopt;
  const std::string_view last = *name.last;
  const Piece first = given(name);
  const auto first_initial = initial_of(name.first.value_or(""));
  const auto middle = middle_initials(name, " ");
  switch (form) {
    case Full: break;
    case FirstMiLast: return middle_spelled(name) ? all_of({first, " ", middle, " ", last}) : std::nullopt;
    case FirstLast: return middle ? all_of({first, " ", last}) : std::nullopt;
    case First: return all_of({first});
    case Last: return name.last;
    case LastShort: return last_word(name) != last ? all_of({last_word(name)}) : std::nullopt;
    // The temporary string from initial_of lives until the return expression ends, so the view
    // that all_of reads stays valid.
    case FirstInitial: return all_of({first, " ", initial_of(last_word(name))});
    case InitialLast: return all_of({first_initial, " ", last});
    case InitialsLast: return all_of({first_initial, middle_initials(name, ""), " ", last});
    case LastFirst: return all_of({last, ", ", first});
    case LastFirstMi: return all_of({last, ", ", first, " ", middle});
    case LastInitial: return all_of({last, ", ", first_initial});
  }
  return std::nullopt;
}

NameForm form_of(const PersonName& name, std::string_view written, std::string_view canonical_value) {
  // The value itself, however its initials are spaced, is brought back as it is.
  if (!name.sure || !name.last || lexicon::value_key(written) == lexicon::value_key(canonical_value))
    return Full;
  const NameForm form = Classifier(name).classify(text::trim(written));
  const auto rendered = render(name, form);
  return rendered && lexicon::value_key(*rendered) != lexicon::value_key(canonical_value) ? form : Full;
}

std::vector<Variant> variants(const PersonName& name, std::string_view canonical_value) {
  std::vector<Variant> found;
  // Starting with the canonical key leaves out forms that merely repeat the value. Where two forms
  // render alike, the one earlier in the enum wins. John Smith, without a middle name, yields
  // "John", "Smith", "John S.", "J. Smith", "Smith, John" and "Smith, J.".
  std::vector keys{lexicon::value_key(canonical_value)};
  for (size_t number = 0; number < words_of(NameForm()).size(); ++number) {
    // The cast needs the enum's values to run from 0 without gaps, one for each word in words_of.
    const auto form = static_cast<NameForm>(number);
    auto rendered = render(name, form);
    if (!rendered) continue;
    std::string key = lexicon::value_key(*rendered);
    if (lists::contains(keys, key)) continue;
    keys.push_back(std::move(key));
    found.push_back({form, std::move(*rendered)});
  }
  return found;
}

std::string form_token(std::string_view token, NameForm form) {
  return placeholder::inner(token, form == Full ? "" : to_word(form));
}

}
