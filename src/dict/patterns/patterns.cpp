/*
 * Searches a text with fixed patterns and returns the spans of what they find, limited to the
 * types asked for. A Finder runs the searches in a set order, and its push functions test, trim or
 * widen a match before they store it as a span. What reaches push() has to be a view into the
 * searched text, since its position is worked out from that text. At the end, detect() filters the
 * collected spans by type and hands them to resolve(), where the order of the searches decides
 * between findings at the same place.
 */
#include "dict/patterns/patterns.h"

#include "base/lists.h"
#include "base/text.h"
#include "dict/identifiers/national.h"
#include "dict/patterns/companies.h"
#include "dict/patterns/library.h"
#include "dict/patterns/validators.h"
#include "dict/spans.h"
#include "embedded/dict.h"
#include "lexicon/languages.h"
#include "lexicon/word_set.h"

namespace quelmor::dict::patterns {
namespace {

using enum EntityType;

// How far before a short dotted number a word such as "server" makes it an address.
constexpr size_t kIpWordReach = 25;

bool anything(std::string_view) {
  return true;
}

bool has_digit(std::string_view value) {
  return text::any_char(value, text::is_ascii_digit);
}

// The name must hold at least one word. A non-name counts only in first position, a group word
// anywhere in the name.
bool greets_a_person(std::string_view name) {
  const auto words = text::words(name);
  return !lexicon::listed<embedded::greeting_non_names_txt>(words[0]) &&
         std::ranges::none_of(words, lexicon::listed<embedded::greeting_group_words_txt>);
}

// "Main St." and "Main Street N.W."
bool ends_in_abbreviation(std::string_view text) {
  if (text.ends_with("Rd") || text.ends_with("St") || text.ends_with("Str") || text.ends_with("Ave")) {
    return true;
  }
  // A compass letter counts only as a word or abbreviation of its own: the "W" of "N.W" follows a
  // full stop, the "W" of "NEW" does not.
  return text::ends_with(text, text::one_of<'N', 'E', 'S', 'W'>) &&
         text::ends_with(text.substr(0, text.size() - 1), text::one_of<' ', '\t', '.'>);
}

std::string_view without_trailing_marks(std::string_view match) {
  const std::string_view kept =
      text::trim_end(match, text::one_of<',', '.', '!', '?', ')', ']', '}', '\'', '"', ':', ';'>);
  // Only the first of the removed marks can come back, and only if it is a full stop: "12 Main
  // St.)," is cut to "12 Main St" and then gets its stop again, one byte more.
  const bool keeps_stop = match.substr(kept.size()).starts_with('.') && ends_in_abbreviation(kept);
  return match.substr(0, kept.size() + keeps_stop);
}

bool ends_in_a_joiner(std::string_view text) {
  text = text::trim_end(text);
  // The whole run of letters at the end is compared, so "Smith and" ends in a joiner and "brand"
  // does not.
  return text.ends_with('&') || text.substr(text::trim_end(text, text::is_letter).size()) == "and";
}

// One search of one text. Of two findings at the same place, the one pushed first survives.
class Finder {
 public:
  explicit Finder(std::string_view text) : text_(text), subject_(text) {}

  // The order of these calls is a ranking: a stretch of text that is both a valid IBAN and a phone
  // number stays an IBAN. A new search belongs before those that it should win against. The spans
  // are moved out at the end, so find() can be called only on a Finder that is given up.
  std::vector<Span> find() && {
    push_matches(named<"EMAIL">(), Email);
    push_checked_numbers(named<"IBAN">(), Iban, is_valid_iban);
    for (const auto& id : identifiers::national_ids(subject_)) push(id.value, Id);
    push_phones();
    push_dates();
    for (std::string_view name : find_companies(subject_)) push(name, Org);
    push_captures(named<"US_STATE_ZIP">(), Address);
    push_people();
    push_checked_numbers(named<"CARD">(), Card, [&](auto number) { return is_valid_card(text_, number); });
    push_trimmed(named<"URL_EXPLICIT">(), Url);
    push_trimmed(named<"URL_DOMAIN">(), Url);
    push_identifiers();
    push_addresses();
    return std::move(spans_);
  }

 private:
  using Validator = std::function<bool(std::string_view)>;

  void push_phones() {
    push_matches(named<"PHONE">(), Phone, is_valid_phone);
    push_matches(named<"PHONE_UK">(), Phone, is_uk_phone_length);
    push_matches(named<"PHONE_US">(), Phone);
  }

  void push_dates() {
    push_matches(named<"DATE_NUMERIC">(), Date);
    push_matches(named<"DATE_DAY_MONTH">(), Date);
    push_matches(named<"DATE_MONTH_DAY">(), Date);
    push_matches(named<"DATE_LEGAL">(), Date);
    // A month of a year is a date of birth after the words that announce one ("born in March 1972");
    // elsewhere it dates an edition or a period that a reader needs ("Stand Oktober 2016", "until March
    // 2024").
    for (const auto& match : named<"DATE_MONTH_YEAR">().find_all(subject_)) {
      if (lexicon::languages::announces_birth(subject_.text().substr(0, match.start))) push(match.text, Date);
    }
  }

  void push_people() {
    push_captures(named<"GREETED_NAME">(), Person, greets_a_person);
    push_captures(named<"NAME_BEFORE_ADDRESS">(), Person);
    push_captures(named<"LABELLED_INITIAL_NAME">(), Person);
  }

  void push_identifiers() {
    push_matches(named<"VAT">(), Id);
    push_matches(named<"UK_NINO">(), Id);
    push_matches(named<"US_SSN">(), Id, is_valid_ssn);
    // The digit test keeps out an ordinary word that was captured in place of an identifier.
    push_captures(named<"KEYWORD_ID">(), Id, has_digit);
    push_captures(named<"MARKED_ID">(), Id, has_digit);
    push_matches(named<"REFERENCE">(), Id, is_private_reference);
    push_matches(named<"SYSTEM_ID">(), Id, is_system_id);
    push_matches(named<"IPV4">(), Id, [&](auto number) { return is_ip_address(number); });
    push_matches(named<"MAC">(), Id);
    push_captures(named<"CARD_CODE">(), Id);
  }

  void push_addresses() {
    for (const auto& street : named<"ADDRESS_EN">().find_all(subject_)) {
      // The marks at the end are removed first, because with_text_before moves only the start and
      // keeps the end that it is given.
      push(with_text_before(without_trailing_marks(street.text), named<"PREMISES_BEFORE">()), Address);
    }
    push_trimmed(named<"ADDRESS_DE">(), Address);
    for (const auto& postcode : named<"UK_POSTCODE_ALONE">().find_all(subject_)) {
      push(with_text_before(postcode.text, named<"PREMISES_AND_TOWN_BEFORE">()), Address);
    }
    push_matches(named<"PO_BOX">(), Address);
  }

  // Versions and section numbers look the same.
  bool is_ip_address(std::string_view number) const {
    const size_t start = text::offset_in(text_, number);
    const std::string_view before = text_.substr(0, start), after = text_.substr(start + number.size());
    if (before.ends_with('.')) return false;
    // A full stop after the number is allowed when no digit follows, as it then ends the sentence.
    // With a digit after it, the four groups are part of a longer number.
    if (after.starts_with('.') && text::starts_with(after.substr(1), text::is_ascii_digit)) return false;
    return lists::contains(text::split(number, "."), 3u, &std::string_view::size) ||
           named<"IP_WORD">().is_match(text::last_chars(before, kIpWordReach));
  }

  // Premises that follow "and" or "&" are the end of a list of names instead.
  std::string_view with_text_before(std::string_view address, const Regex& pattern) const {
    const std::string_view window = text_before(text_, text::offset_in(text_, address));
    const auto premises = capture(pattern, window);
    if (!premises || ends_in_a_joiner({window.begin(), premises->begin()})) return address;
    // The premises and the address are both views into text_, so the new view can start in one and
    // end in the other, taking in whatever lies between them.
    return {premises->begin(), address.end()};
  }

  void push_matches(const Regex& pattern, EntityType type, const Validator& is_valid = anything) {
    for (const auto& match : pattern.find_all(subject_)) {
      if (is_valid(match.text)) push(match.text, type);
    }
  }

  // Each pattern passed here needs a group 1 that takes part in every match, as it is read without
  // a test. The validator sees that group alone, not the words around it.
  void push_captures(const Regex& pattern, EntityType type, const Validator& is_valid = anything) {
    for (const auto& match : pattern.find_all(subject_)) {
      if (is_valid(match.group(1)->text)) push(match.group(1)->text, type);
    }
  }

  void push_trimmed(const Regex& pattern, EntityType type) {
    for (const auto& match : pattern.find_all(subject_)) push(without_trailing_marks(match.text), type);
  }

  // The match of a number written in groups may run on into an expiry date or a currency, or start with a
  // number before it ("2 4111 1111 1111 1111"), so groups are taken off its end, and then off its start,
  // until the check digits fit.
  void push_checked_numbers(const Regex& pattern, EntityType type, const Validator& is_valid) {
    for (size_t from = 0; const auto match = pattern.find(subject_, from);) {
      // Without a valid number the search goes on after the match. With one, `from` is set back to
      // the end of that number, so groups that were cut off its end are searched again and may
      // begin the next number.
      from = match->end;
      // Each round starts one group later. For "2 4111 1111 1111 1111" `skipped` is first 0; if no
      // number that starts with the "2" fits, it becomes 1, the blank is trimmed, and "4111 1111
      // 1111 1111" is tried whole.
      for (size_t skipped = 0; skipped != std::string_view::npos;
           skipped = match->text.find_first_of(" -", skipped + 1)) {
        const std::string_view rest = text::trim_start(match->text.substr(skipped), text::one_of<' ', '-'>);
        if (const auto number = longest_valid_start(rest, is_valid)) {
          push(*number, type);
          from = text::offset_in(text_, *number) + number->size();
          break;
        }
      }
    }
  }

  static std::optional<std::string_view> longest_valid_start(std::string_view digits,
                                                             const Validator& is_valid) {
    // Cuts only at blanks and hyphens, longest first. "4111 1111 1111 1111 12/27" is tried with 25
    // characters and then with 19, which leaves the date out. The test for 0 also covers empty
    // input and keeps `size - 1` from wrapping round.
    for (size_t size = digits.size(); size != 0 && size != std::string_view::npos;
         size = digits.find_last_of(" -", size - 1)) {
      if (is_valid(digits.substr(0, size))) return digits.substr(0, size);
    }
    return std::nullopt;
  }

  void push(std::string_view found, EntityType type) {
    spans_.push_back(span_of(text_, found, type, SpanSource::Pattern));
  }

  std::string_view text_;
  Regex::Subject subject_;
  // In the order of the searches, and possibly overlapping, until detect() resolves them.
  std::vector<Span> spans_;
};

}

std::vector<Span> detect(std::string_view text, std::span<const EntityType> types) {
  auto spans = Finder(text).find();
  // This has to come before resolve(): a finding of a type that nobody asked for could otherwise
  // take the place of a wanted one and then be dropped itself. All searches run whatever the types
  // are, and an empty list of types leaves no spans.
  std::erase_if(spans, [&](const Span& span) { return !lists::contains(types, span.type); });
  return resolve(std::move(spans));
}

}
