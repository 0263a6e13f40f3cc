/*
 * Decides by digit counts, check sums and prefixes whether a piece of text can be what it looks
 * like, and reads months, years and legal forms with the named patterns of the library. The
 * functions share only constants and keep no state, so they can be called in any order. Where
 * nothing can be read, or a reading would be ambiguous, the optional results are empty. Months
 * point into kMonths, while company name parts are views into the name passed in, which must
 * outlive them.
 */
#include "dict/patterns/validators.h"

#include <array>

#include "base/lists.h"
#include "base/text.h"
#include "dict/patterns/library.h"

namespace quelmor::dict::patterns {
namespace {

constexpr std::array<std::string_view, 12> kMonths{"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};
constexpr std::array<std::string_view, 6> kStandardPrefixes{"en", "cve", "din", "iec", "iso", "rfc"};
constexpr size_t kFewestReferenceDigits = 5;
constexpr size_t kShortestRandomString = 12;

size_t count_digits(std::string_view text) {
  return text::count_chars(text, text::is_ascii_digit);
}

bool has_digits(std::string_view text, size_t fewest, size_t most) {
  const size_t digits = count_digits(text);
  return digits >= fewest && digits <= most;
}

// Zero is out of range too, which is how month_of passes on a number that could not be read.
std::optional<std::string_view> month_numbered(size_t number) {
  if (number < 1 || number > kMonths.size()) return std::nullopt;
  return kMonths[number - 1];
}

// Tries a month word first, then an ISO date, then a slashed one. In a slashed date only a number
// above 12 settles which is the day: "25/12/2021" and "12/25/2021" both give December, while
// "03/04/2021" gives nothing.
std::optional<std::string_view> month_of(std::string_view text) {
  const auto number = [](const auto& group) { return text::to_number<size_t>(group->text).value_or(0); };
  if (const auto word = capture(named<"MONTH_WORD">(), text)) {
    // Three letters are enough to tell all twelve months apart, so "Sept" finds September.
    const std::string opening = text::lower(*word).substr(0, 3);
    for (std::string_view month : kMonths) {
      if (text::lower(month).starts_with(opening)) return month;
    }
  } else if (const auto iso = named<"ISO_DATE">().find(text)) {
    return month_numbered(number(iso->group(2)));
  } else if (const auto slashed = named<"SLASH_DATE">().find(text)) {
    const size_t first = number(slashed->group(1)), second = number(slashed->group(2));
    if (first > kMonths.size()) return month_numbered(second);
    if (second > kMonths.size()) return month_numbered(first);
  }
  return std::nullopt;
}

}

bool is_valid_iban(std::string_view iban) {
  std::string compact = text::ascii_lower(text::only(iban, std::not_fn(text::is_space)));
  // The rotation below needs at least four characters, and the letter arithmetic needs nothing but
  // lowercase letters and digits.
  if (compact.size() < 15 || compact.size() > 34 || !text::all_chars(compact, text::is_ascii_alnum)) {
    return false;
  }
  std::ranges::rotate(compact, compact.begin() + 4);
  int remainder = 0;
  for (char c : compact) {
    // A letter stands for two digits, "a" for 10 up to "z" for 35, so it shifts the remainder by
    // 100 instead of 10. Reducing at each step keeps the value below 10,000, however long the
    // number is.
    remainder =
        (text::is_ascii_digit(c) ? remainder * 10 + (c - '0') : remainder * 100 + (c - 'a' + 10)) % 97;
  }
  return remainder == 1;
}

bool is_valid_card(std::string_view text, std::string_view number) {
  const std::string_view before = text.substr(0, text::offset_in(text, number));
  if (before.ends_with('+') || text::ends_with(before, text::is_ascii_digit)) return false;
  if (!has_digits(number, 13, 19)) return false;

  const std::string digits = text::only(number, text::is_ascii_digit);
  int sum = 0;
  // Starts at the last digit, which is not doubled, and doubles every second one from there. A
  // doubled 8 makes 16 and counts as 7, the sum of its digits.
  for (bool doubled = false; char c : std::views::reverse(digits)) {
    const int value = (c - '0') * (std::exchange(doubled, !doubled) ? 2 : 1);
    sum += value > 9 ? value - 9 : value;
  }
  return sum % 10 == 0;
}

bool is_valid_phone(std::string_view number) {
  return has_digits(number, 8, 15);
}

bool is_uk_phone_length(std::string_view number) {
  return has_digits(number, 10, 11);
}

bool is_valid_ssn(std::string_view number) {
  return !number.starts_with("000") && !number.starts_with("666") && !number.starts_with('9');
}

bool is_private_reference(std::string_view reference) {
  // The length of the leading run of letters. "ISO-27001" has five digits but is refused for its
  // prefix, while "INV-27001" passes, as does a reference without leading letters.
  const size_t letters = text::offset_in(reference, text::trim_start(reference, text::is_ascii_letter));
  return count_digits(reference) >= kFewestReferenceDigits &&
         !lists::contains(kStandardPrefixes, text::ascii_lower(reference.substr(0, letters)));
}

bool is_system_id(std::string_view id) {
  // Without a separator, find_last_of gives npos, and adding 1 wraps to 0, so the whole id is
  // examined.
  const std::string_view last = id.substr(id.find_last_of("_-") + 1);
  const bool random = last.size() >= kShortestRandomString && count_digits(last) >= 2 &&
                      text::count_chars(last, text::is_ascii_letter) >= 2;
  return random || is_private_reference(id);
}

bool has_full_date(std::string_view text) {
  return named<"DATE_NUMERIC">().is_match(text) || named<"DATE_DAY_MONTH">().is_match(text) ||
         named<"DATE_MONTH_DAY">().is_match(text) || named<"DATE_DAY_OF">().is_match(text);
}

MonthAndYear month_and_year(std::string_view text) {
  const auto year = capture(named<"YEAR">(), text);
  return {month_of(text), year ? text::to_number<uint32_t>(*year) : std::nullopt};
}

std::optional<std::string_view> legal_form(std::string_view name) {
  const auto match = named<"ENDS_IN_LEGAL_FORM">().find(text::trim(name));
  if (!match) return std::nullopt;
  return text::trim_end(match->group(2)->text, text::one_of<'.'>);
}

std::optional<std::string_view> without_legal_form(std::string_view name) {
  const auto before = capture(named<"ENDS_IN_LEGAL_FORM">(), text::trim(name));
  if (!before) return std::nullopt;
  // The comma goes between two trims, so that neither it nor the blanks around it stay at the end
  // of the name.
  const std::string_view rest = text::trim(text::trim_end(text::trim(*before), text::one_of<','>));
  if (!text::any_char(rest, text::is_space)) return std::nullopt;
  return rest;
}

}
