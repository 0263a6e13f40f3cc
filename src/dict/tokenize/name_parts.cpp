/*
 * Finds people and companies by parts of their names and widens each finding to as much of the
 * name as stands around it. `add` files an entry under every part it yields, and `remove` derives
 * the same parts again to take it out. `spans` scans a text for the parts, reads the surroundings
 * of each once into a `Mention` and asks it for the name in each differing role. Companies are
 * also filed by the letters of their first word, which is how codes are resolved.
 */
#include "dict/tokenize/name_parts.h"

#include "base/lists.h"
#include "dict/filters/company_names.h"
#include "dict/filters/vocabulary.h"
#include "dict/glued.h"
#include "dict/patterns/library.h"
#include "dict/spans.h"
#include "embedded/dict.h"
#include "lexicon/english.h"
#include "lexicon/keys.h"
#include "lexicon/word_set.h"

namespace quelmor::dict::tokenize {
namespace {

using patterns::capture, patterns::named;

constexpr size_t kInitialsReachBefore = 12;
constexpr size_t kInitialsReachAfter = 48;
// A line break is no gap, so a first name that ends the line above is not joined to the last name.
constexpr auto is_gap = text::one_of<' ', '\t'>;

// The initials that follow `offset` after a gap, or nothing.
std::string_view initials_after(std::string_view text, size_t offset) {
  const auto initials =
      capture(named<"INITIALS_AFTER">(), patterns::text_after(text, offset, kInitialsReachAfter));
  // An empty result may not point into the text, which is why `through` tests for it before using
  // its end.
  return text::trim_end(initials.value_or(""));
}

// One occurrence of a part and what is written around it. That is read once, because hundreds of people may
// share the part.
class Mention {
 public:
  Mention(std::string_view text, size_t start, size_t end)
      : part_(text.substr(start, end - start)), initials_after_(initials_after(text, end)) {
    const auto initials =
        capture(named<"INITIALS_BEFORE">(), patterns::text_before(text, start, kInitialsReachBefore));
    // Starts at the initials if there are any, else at the part, so `before_gap_` ends where a
    // first name would.
    with_initials_ = {initials.value_or(part_).begin(), part_.end()};
    before_gap_ = text::trim_end({text.begin(), with_initials_.begin()}, is_gap);

    if (text.substr(end).starts_with(',')) {
      after_comma_ = text::trim_start(text.substr(end + 1), is_gap);
      // The pattern expects a gap before the initials, and the one after the comma has been
      // trimmed. Only the length is taken from this copy, and the view is cut from the text
      // itself, because the copy is gone at the end of the block.
      const std::string spaced =
          text::concat(' ', patterns::text_after(*after_comma_, 0, kInitialsReachAfter));
      initials_after_ = after_comma_->substr(0, initials_after(spaced, 0).size());
    } else if (initials_after_.empty()) {
      bare_initial_ =
          capture(named<"BARE_INITIAL_AFTER">(), patterns::text_after(text, end, kInitialsReachAfter));
    }
    // Must come last, as it reads the other members. It is the answer for every bearer whose first
    // name is not written here.
    last_name_alone_ = as_last_name("");
  }

  std::string_view name_as(const Role& role) const {
    if (role.kind == Role::First) return as_first_name(role.last_initial);
    return role.kind == Role::Last ? as_last_name(role.first_name) : part_;
  }

 private:
  std::string_view through(std::string_view later) const {
    // `later` must be a view into the same text, behind the part.
    return later.empty() ? part_ : std::string_view(part_.begin(), later.end());
  }

  bool followed_by_initial(char32_t letter) const {
    // Two bytes hold one letter and its period: "S." passes, "S. T." with five bytes does not.
    return !after_comma_ && initials_after_.size() == 2 && text::char_at(initials_after_, 0).value == letter;
  }

  // "John S." and "John S"
  std::string_view as_first_name(std::optional<char32_t> last_initial) const {
    // For John Smith, "John S." is taken whole, while of "John T." only "John" is, since the
    // initial belongs to someone else.
    if (!last_initial) return part_;
    if (followed_by_initial(*last_initial)) return through(initials_after_);
    return bare_initial_ && text::char_at(*bare_initial_, 0).value == last_initial ? through(*bare_initial_)
                                                                                   : part_;
  }

  // Hundreds of people may share a last name, so those whose first name cannot be written next to it are
  // told apart by a byte or two. Each test is one that every form naming the first name must pass.
  bool may_show(std::string_view first) const {
    // `first` must not be empty here; `as_last_name` sees to that. For "John", a preceding "Jahn"
    // passes on its J and n and is left to the full comparison, while "Mary" fails at once.
    const auto opens_with = [&](std::string_view text) { return !text.empty() && text[0] == first[0]; };
    const auto may_end_with = [&](std::string_view text) {
      return text.size() >= first.size() && opens_with(text.substr(text.size() - first.size())) &&
             text.back() == first.back();
    };
    return may_end_with(before_gap_) || opens_with(initials_after_) ||
           (after_comma_ && opens_with(*after_comma_));
  }

  // "John Q. Smith", "J. Smith", "Smith, John Q.", "Smith, J." and "Smith J."
  std::string_view as_last_name(std::string_view first) const {
    if (!first.empty() && !may_show(first)) return last_name_alone_;
    // Comes before the initials, so that "John Q. Smith" is found from "John" on and not just from
    // "Q.". The gap is required, so a first name run together with the last does not count.
    if (!first.empty() && before_gap_.end() != with_initials_.begin() && before_gap_.ends_with(first)) {
      const std::string_view earlier = before_gap_.substr(0, before_gap_.size() - first.size());
      // The first name must be a whole word: for Ann Smith, "MaryAnn Smith" does not give "Ann
      // Smith".
      if (!text::ends_with(earlier, text::is_alnum)) return {earlier.end(), part_.end()};
    }
    // Initials before the part are taken whether or not they fit the first name, so "J. Smith" is
    // found for Mary Smith too.
    if (with_initials_.size() > part_.size()) return with_initials_;
    if (!after_comma_) {
      // Initials after the part may belong to the next words, so they are taken only when they
      // match the first name.
      return !first.empty() && followed_by_initial(text::char_at(first, 0).value) ? through(initials_after_)
                                                                                  : part_;
    }
    // "Smith, Johnson" is no mention of John Smith: a letter follows "John", and with no initials
    // after the comma only "Smith" is found.
    if (!first.empty() && after_comma_->starts_with(first) &&
        !text::starts_with(after_comma_->substr(first.size()), text::is_alnum)) {
      const std::string_view middle = initials_after(*after_comma_, first.size());
      return through(middle.empty() ? after_comma_->substr(0, first.size()) : middle);
    }
    return through(initials_after_);
  }

  std::string_view part_;
  std::string_view with_initials_;   // the part with any initials before it
  std::string_view before_gap_;      // the text up to the blanks before that
  std::string_view initials_after_;  // after the comma, if there is one
  std::optional<std::string_view> after_comma_;
  std::optional<std::string_view> bare_initial_;
  std::string_view last_name_alone_;  // as it reads without a first name
};

std::string first_word_letters(const Entity& company) {
  const auto words = text::words(company.canonical_value);
  return words.empty() ? "" : text::lower(text::only(words[0], text::is_letter));
}

bool may_be_a_code(std::string_view code) {
  // Three or four bytes in all. Acronyms and words in general use are refused, since they would
  // point to a company wherever they occur.
  return code.size() >= 3 && code.size() <= 4 && filters::is_acronym(code) &&
         !lexicon::listed<embedded::common_acronyms_txt>(code) &&
         !lexicon::english::is_one_ordinary_word(code) && !filters::is_never_a_name(code);
}

// Where in a list of bearers the next one finds something else than the one before it.
std::vector<size_t> changes_among(const auto& bearers) {
  std::vector<size_t> changes;
  for (size_t i = 0; i < bearers.size(); ++i) {
    // Compares neighbours only: roles A, A, B, A give changes at 0, 2 and 3. The second A finds
    // nothing new, and `spans` drops it as a repeat.
    if (i == 0 || !bearers[i].finds_as(bearers[i - 1])) changes.push_back(i);
  }
  return changes;
}

bool abbreviates(std::string_view code, std::string_view letters) {
  size_t matched = 0;
  // Takes the letters in order and skips the others: "acmw" matches a, c, m, passes over e and
  // matches w of "acmeworks". The size test also keeps `code` from being read past its end. "acme"
  // does not abbreviate "acme", as no letter is left out.
  for (char letter : letters) matched += matched < code.size() && code[matched] == letter;
  return matched == code.size() && text::count_chars(letters) > code.size();
}

}

void NameParts::Shelf::add(Bearer bearer) {
  // Read before the bearer is moved away. Equal orders count as newest because `shelve` puts a
  // newcomer behind its equals.
  const bool is_newest = bearers.empty() || bearers.back().entry->order <= bearer.entry->order;
  shelve(bearers, std::move(bearer));
  if (!is_newest) {
    changes = changes_among(bearers);
  } else if (bearers.size() == 1 || !bearers.back().finds_as(bearers[bearers.size() - 2])) {
    // At the end of the shelf only one new pair of neighbours arises, so the list need not be
    // built again. That matters when a name has hundreds of bearers.
    changes.push_back(bearers.size() - 1);
  }
}

void NameParts::Shelf::remove(const Entry& entry) {
  unshelve(bearers, entry);
  // Taking a bearer out shifts the places after it and may join two runs, so everything is worked
  // out again.
  changes = changes_among(bearers);
}

void NameParts::add(const Entry& entry) {
  const bool is_company = entry.entity.type == EntityType::Org;
  for (Part& part : parts_of(entry)) {
    if (is_company) {
      auto& companies = companies_by_word_[lexicon::value_key(part.key)];
      // Several spellings of a word may share one value key, and the company should stand on that
      // shelf once.
      if (!lists::contains(companies, &entry, &Company::entry)) shelve(companies, {&entry});
    }
    parts_[part.key].add({&entry, std::move(part.role)});
  }
  if (!is_company) return;
  const std::string letters = first_word_letters(entry.entity);
  // With no letters, `letters[0]` is the terminating zero, so the company is still filed and
  // `remove` finds it under the same character.
  shelve(companies_by_letter_[letters[0]], {&entry, letters});
}

void NameParts::remove(const Entry& entry) {
  const bool is_company = entry.entity.type == EntityType::Org;
  // Relies on the entry being unchanged since `add`; other parts would leave pointers to it
  // behind.
  for (const Part& part : parts_of(entry)) {
    if (is_company) unshelve(companies_by_word_[lexicon::value_key(part.key)], entry);
    parts_[part.key].remove(entry);
  }
  if (is_company) unshelve(companies_by_letter_[first_word_letters(entry.entity)[0]], entry);
}

namespace {

// A text with Latin letters for the Cyrillic and Greek ones that look like them, and the way back.
class AsLatin {
 public:
  explicit AsLatin(std::string_view text) {
    if (text::is_ascii(text) || !text::any_char(text, [](char32_t c) { return lexicon::as_latin(c) != c; }))
      return;
    latin_.reserve(text.size());
    for (text::Char c : text::Chars(text)) {
      // Fills the place of the character's first Latin byte. Cyrillic "А" (two bytes) followed by
      // "b" becomes "Ab" with places 0, 2 and 3, so a finding at bytes 0 to 1 is moved to 0 to 2.
      // Any further bytes of a character get the start of the next one.
      written_.resize(latin_.size() + 1, c.start);
      text::append(latin_, lexicon::as_latin(c.value));
    }
    written_.resize(latin_.size() + 1, text.size());
  }

  // The constructor returns early when no character would change, and the places then stay empty.
  bool changed() const { return !written_.empty(); }
  std::string_view text() const { return latin_; }

  // The finding in the text as written.
  Span written(Span span, std::string_view text) const {
    move_span(span, text, written_[span.start], written_[span.end]);
    return span;
  }

 private:
  std::string latin_;
  std::vector<size_t> written_;  // by byte of the Latin text and its end: where its character was written
};

}

std::vector<Span> NameParts::spans(std::string_view text) const {
  // Calls itself once with the Latin text. The call ends there because `as_latin` is expected to
  // leave its own results as they are.
  if (const AsLatin latin(text); latin.changed()) {
    return lists::map(spans(latin.text()), [&](Span span) { return latin.written(std::move(span), text); });
  }
  std::vector<Span> spans;
  const auto begins_word = [&](size_t at) { return glued::begins_word_inside(text, at); };
  const glued::NounsCapitalised nouns_capitalised(text);
  parts_.scan_glued(text, begins_word, [&](size_t start, size_t end, const Shelf& shelf) {
    // "Smith-Jones" is someone else than Smith.
    if (text.substr(0, start).ends_with('-') || text.substr(end).starts_with('-')) return;
    const std::string_view part = text.substr(start, end - start);
    if (!glued::still_names(text, part, part, nouns_capitalised)) return;
    const Mention mention(text, start, end);
    std::vector<std::pair<const char*, size_t>> found;
    for (size_t change : shelf.changes) {
      const Bearer& bearer = shelf.bearers[change];
      // Of two findings at one place only the first could win.
      const std::string_view name = mention.name_as(bearer.role);
      // Names are views into the text, so address and length tell the place. The type is not
      // compared: where a person and a company find the same bytes, the older entry's type is
      // kept.
      if (lists::contains(found, std::pair(name.data(), name.size()))) continue;
      found.emplace_back(name.data(), name.size());
      spans.push_back(span_of(text, name, bearer.entry->entity.type, SpanSource::NamePart));
    }
  });
  return spans;
}

std::vector<Span> NameParts::code_spans(std::string_view text) const {
  std::vector<Span> spans;
  for (const auto& code : named<"COMPANY_CODE">().find_all(text)) {
    // A code that fits several companies gives no finding.
    if (company_for_code(code.text))
      spans.push_back(span_of(text, code.text, EntityType::Org, SpanSource::NamePart));
  }
  return spans;
}

std::vector<const Entity*> NameParts::companies_for(std::string_view written, size_t most) const {
  std::vector<const Entity*> found;
  if (const auto named = companies_by_word_.find(lexicon::value_key(written));
      named != companies_by_word_.end()) {
    for (const Company& company : named->second | std::views::take(most))
      found.push_back(&company.entry->entity);
  }
  const Entity* coded = company_for_code(text::trim(written));
  // The company found by code comes last, whatever its age, and only if there is room and the word
  // has not found it already.
  if (coded && found.size() < most && !lists::contains(found, coded)) found.push_back(coded);
  return found;
}

const Entity* NameParts::company_for_code(std::string_view code) const {
  if (!may_be_a_code(code)) return nullptr;
  const std::string lowered = text::ascii_lower(code);
  const auto companies = companies_by_letter_.find(lowered[0]);
  if (companies == companies_by_letter_.end()) return nullptr;

  const Entity* only = nullptr;
  for (const Company& company : companies->second) {
    // `exchange` gives null for the first match and the earlier company for the second, at which
    // point the code is ambiguous and stands for none.
    if (abbreviates(lowered, company.letters) && std::exchange(only, &company.entry->entity)) return nullptr;
  }
  return only;
}

}
