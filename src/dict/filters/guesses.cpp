/*
 * Judges the detection service's guesses one by one and returns those that hold up, in their given
 * order. filter hands each guess to judge, which trims it, drops weak values, date formats and
 * headings, corrects its type, widens codes to their letters and finally applies the rule for that
 * type in keep. Each step changes the span in place and the next one reads the result, so the
 * order matters. Spans from another source than the service pass through unjudged. All offsets are
 * bytes of the text passed to filter.
 */
#include "dict/filters/guesses.h"

#include "base/regex.h"
#include "base/text.h"
#include "dict/filters/vocabulary.h"
#include "dict/patterns/library.h"
#include "dict/patterns/validators.h"
#include "dict/places.h"
#include "dict/spans.h"
#include "embedded/dict.h"
#include "lexicon/given_names.h"
#include "lexicon/keys.h"
#include "lexicon/languages.h"
#include "lexicon/word_set.h"

namespace quelmor::dict::filters {
namespace {

using enum EntityType;
using patterns::capture, patterns::named, patterns::text_after, patterns::text_before;

// The full stop is not among these, so "Ltd." keeps its own.
constexpr auto is_wrapping =
    text::one_of<'"', '\'', '(', ')', ',', ':', ';', '[', ']', U'‘', U'’', U'“', U'”'>;

// “the said Acme”, → Acme
std::string_view trimmed(std::string_view guess) {
  // Repeats until a pass removes nothing, because taking away a determiner can uncover another one
  // or a quotation mark. In the example the first pass takes the opening mark and "the", the
  // second "said", and the third changes nothing.
  for (size_t size_before = 0; size_before != guess.size();) {
    size_before = guess.size();
    guess = text::trim_start(text::trim_start(guess, is_wrapping));
    const std::string_view gap = text::trim_start(guess, [](char32_t c) { return !text::is_space(c); });
    // A determiner goes only when something follows it, so a guess that is just "The" is not
    // emptied here.
    if (!text::is_blank(gap) &&
        lexicon::listed<embedded::determiners_txt>(text::lower({guess.begin(), gap.begin()}))) {
      guess = text::trim_start(gap);
    }
  }
  return text::trim_end(text::trim_end(guess, is_wrapping));
}

bool trim(std::string_view text, Span& guess) {
  // Reversed offsets, or offsets that split a character, are refused before anything is cut out of
  // the text.
  if (guess.start > guess.end || !text::is_boundary(text, guess.start) ||
      !text::is_boundary(text, guess.end)) {
    return false;
  }
  const std::string_view rest = trimmed(text.substr(guess.start, length(guess)));
  // offset_in needs a view into the same text, which is why trimmed returns a view and not a copy.
  const size_t start = text::offset_in(text, rest);
  move_span(guess, text, start, start + rest.size());
  return !rest.empty();
}

bool reads_as_place(std::string_view name) {
  const auto words = text::words(name);
  // A single word is not enough, so a person given only as "Street" is not turned into a place.
  if (words.size() < 2) return false;
  const std::string first = text::lower(text::trim_to_alnum(words.front()));
  const std::string_view last = text::trim_to_alnum(words.back());
  return lexicon::listed<embedded::us_state_codes_txt>(last) ||
         lexicon::listed<embedded::place_words_txt>(text::lower(last)) || first == "road" ||
         first == "street" || first == "avenue";
}

bool has_digit_or_at_sign(std::string_view id) {
  return text::any_char(id, text::is_ascii_digit) || text::contains(id, "@");
}

// Meant for one capitalised word of at least three letters without a digit, which is more likely a
// name than a code.
bool reads_as_company(std::string_view id) {
  return text::starts_with(id, text::is_upper) && !has_digit_or_at_sign(id) &&
         !text::any_char(id, text::is_space) && text::count_chars(id, text::is_letter) >= 3;
}

// "Smith v. Jones"
bool is_case_party(std::string_view text, const Span& guess) {
  return !text::any_char(guess.text, text::is_space) &&
         (named<"CASE_PARTY_AFTER">().is_match(text_after(text, guess.end)) ||
          named<"CASE_PARTY_BEFORE">().is_match(text_before(text, guess.start)));
}

// "Fürth, 28.11.2025", "Lyon, le 3 décembre 2025", "London, 14 November 2025": a letter's place and date at
// the head of a line.
bool heads_a_dated_line(std::string_view text, const Span& guess) {
  constexpr size_t kMostWords = 3;  // "Le Grand-Saconnex"
  // The search starts at the byte before the guess. At offset 0 there is no such byte, so the next
  // line sets the line start to 0 whatever was found.
  const size_t line = text.rfind('\n', guess.start == 0 ? 0 : guess.start - 1);
  const size_t line_start = line == std::string_view::npos || guess.start == 0 ? 0 : line + 1;
  // The comma and blank demanded here are the two bytes skipped below.
  if (!text::is_blank(text.substr(line_start, guess.start - line_start)) ||
      text::words(guess.text).size() > kMostWords || !text.substr(guess.end).starts_with(", "))
    return false;
  std::string_view rest = text.substr(guess.end + 2);
  rest = rest.substr(0, rest.find('\n'));
  const auto words = text::words(rest);
  if (words.empty()) return false;
  // "den", "le", "il", "el", "dnia", "am", "op" before the date
  if (words.size() > 1 && text::all_chars(words[0], text::is_lower) &&
      !lexicon::languages::is_calendar_word(words[0]))
    rest = rest.substr(text::offset_in(rest, words[1]));
  const std::string_view first = text::words(rest).front();
  // The date must begin right here, not just occur later in the line: "Lyon, see the letter of 3
  // December 2025" loses "see" as a lead-in word and then fails on "the".
  return (text::starts_with(first, text::is_ascii_digit) || lexicon::languages::is_calendar_word(first)) &&
         patterns::has_full_date(rest);
}

// The first rule that fits decides, and each looks at the type the service gave. A guess is
// therefore corrected at most once, and a Location made here is not turned into a Person by a
// later rule.
EntityType corrected_type(std::string_view text, const Span& guess) {
  if ((guess.type == Person || guess.type == Org) && heads_a_dated_line(text, guess)) return Location;
  if (guess.type == Person && reads_as_place(guess.text)) return Location;
  if (guess.type == Location && is_case_party(text, guess)) return Person;
  if (guess.type == Id && reads_as_company(guess.text)) return Org;
  return guess.type;
}

bool keep_date(std::string_view date) {
  return !named<"DURATION">().is_match(date) && !named<"BARE_YEAR">().is_match(date) &&
         patterns::has_full_date(date);
}

bool keep_person(std::string_view name, const DetectContext& context) {
  return !only_document_words(name, context, false) && !not_a_name(name) && !not_shaped_like_a_name(name);
}

bool keep_organisation(std::string_view name, const DetectContext& context) {
  return !places::is_public_place(name) && !only_document_words(name, context, true) &&
         !only_department_words(name) && !named<"LAW">().is_match(name);
}

bool keep_place(std::string_view name, const DetectContext& context) {
  // Only a place of up to three capitals is held against the document's words; a longer place name
  // is kept even if it consists of them.
  const bool abbreviation = name.size() < 4 && text::all_chars(name, text::is_ascii_upper);
  return !places::is_public_place(name) && !(abbreviation && only_document_words(name, context, false));
}

// Without a digit only a handle such as "ref_code" counts.
bool keep_identifier(std::string_view id) {
  // Lower case is part of the test for a handle: "ref_code" passes, "Ref-Code" does not.
  return has_digit_or_at_sign(id) || (text::lower(id) == id && !text::any_char(id, text::is_space) &&
                                      text::any_char(id, text::one_of<'.', '_', '-'>));
}

bool keep_web_address(std::string_view address) {
  if (text::contains(address, "://") || text::lower(address).starts_with("www.")) return true;
  const std::string_view host = address.substr(0, address.find_first_of("#/?"));
  const size_t dot = host.rfind('.');
  // A bare host needs two letters before its last dot, which rules out "p.m", and may not begin
  // with a digit, which rules out a number followed by a country's ending.
  return dot != std::string_view::npos && !text::starts_with(host, text::is_ascii_digit) &&
         text::count_chars(host.substr(0, dot), text::is_ascii_letter) >= 2 &&
         lexicon::listed<embedded::top_level_domains_txt>(host.substr(dot + 1));
}

// The service checks a number or an address by its kind; "926 431 342" and "4145-987" are no section number
// or form label there.
bool is_checked_kind(EntityType type) {
  return type == Phone || type == Address || type == Iban || type == Card;
}

bool keep(const Span& guess, const DetectContext& context) {
  if (is_never_a_name(guess.text)) return false;
  // Dates are settled before the section-number test, so that test cannot drop one such as
  // "28.11.2025".
  if (guess.type == Date) return keep_date(guess.text);
  if (!is_checked_kind(guess.type) &&
      (named<"SECTION_NUMBERS">().is_match(guess.text) || named<"LABEL">().is_match(guess.text))) {
    return false;
  }
  switch (guess.type) {
    case Person: return keep_person(guess.text, context);
    case Org:
    case Misc: return keep_organisation(guess.text, context);
    case Location: return keep_place(guess.text, context);
    case Id: return keep_identifier(guess.text);
    case Url: return keep_web_address(guess.text);
    // Telephone numbers, addresses, IBANs and cards end up here and are kept, as are other types
    // without a rule of their own.
    default: return true;
  }
}

// "d-m-y", "DD-MM-YY"
bool is_date_format(std::string_view guess) {
  // The first part is followed by one or two more, and all are letters, so a real date with digits
  // does not match. "d-m-y" fits with a single "y" because only a leading year needs two.
  static const Regex kFormat(R"((?i)^(?:d{1,2}|m{1,4}|y{2,4})(?:[\-./ ](?:d{1,2}|m{1,4}|y{1,4})){1,2}$)");
  return kFormat.is_match(guess);
}

// A word of the most common English ones, perhaps in the plural: "Courts".
bool is_common(std::string_view word) {
  if (lexicon::listed<embedded::connector_words_txt>(text::lower(word))) return true;
  // The length limit keeps a short word such as "gas" from being cut to "ga".
  const bool plural = word.size() > 3 && (word.ends_with('s') || word.ends_with('S'));
  return lexicon::given_names::is_common_word(word) ||
         (plural && lexicon::given_names::is_common_word(word.substr(0, word.size() - 1)));
}

// "Law and Courts", "MARKET STREET": a paragraph of its own, made of the most common words, is a heading.
// Names of a signature block or an address block share their paragraph with the other lines.
bool is_heading(std::string_view text, const Span& guess) {
  if (guess.type != Person && guess.type != Org && guess.type != Misc && guess.type != Location) return false;
  // Only blanks, and a blank line or the end of the text, on either side.
  const std::string_view before = text.substr(0, guess.start), after = text.substr(guess.end);
  // The blanks that touch the guess on each side. If they make up the whole side, the guess stands
  // at the start or end of the text; otherwise they must hold two line breaks. A single break
  // means a neighbouring line, as in an address block.
  const std::string_view gap_before = before.substr(text::trim_end(before).size());
  const std::string_view gap_after = after.substr(0, after.size() - text::trim_start(after).size());
  const auto ends_paragraph = [](std::string_view gap, std::string_view side) {
    return gap.size() == side.size() || text::count_chars(gap, text::one_of<'\n'>) >= 2;
  };
  const auto words = text::words(guess.text);
  // A legal form saves a company whose name is made of common words, and a single common word is
  // not treated as a heading.
  return ends_paragraph(gap_before, before) && ends_paragraph(gap_after, after) && words.size() >= 2 &&
         !patterns::legal_form(guess.text) && text::starts_with(guess.text, text::is_upper) &&
         std::ranges::all_of(words, [](std::string_view word) { return is_common(word); });
}

bool judge(Span& guess, std::string_view text, const DetectContext& context) {
  // Trimming comes first because the matching key and all later tests have to see the bare name,
  // without quotation marks or determiners.
  if (!trim(text, guess) || context.weak.contains(lexicon::value_key(guess.text))) return false;
  if (is_date_format(guess.text) || is_heading(text, guess)) return false;
  guess.type = corrected_type(text, guess);
  with_code_letters(text, guess);
  // Runs last, on the corrected type and the widened text, since the type picks the rule.
  return keep(guess, context);
}

}

std::vector<Span> filter(std::vector<Span> guesses, std::string_view text, const DetectContext& context) {
  std::vector<Span> kept;
  for (Span& guess : guesses) {
    // judge edits the guess in place, so what is moved into the result is the trimmed and retyped
    // span. For other sources the condition stops before judge, and they stay as they came.
    if (guess.source != SpanSource::Guess || judge(guess, text, context)) kept.push_back(std::move(guess));
  }
  return kept;
}

void with_code_letters(std::string_view text, Span& span) {
  // An identifier without a digit, such as a handle, has no code letters to gain.
  if (span.type != Id || !text::any_char(span.text, text::is_ascii_digit)) return;
  const auto before = capture(named<"CODE_BEFORE">(), text_before(text, span.start)).value_or("");
  const auto after = capture(named<"CODE_AFTER">(), text_after(text, span.end)).value_or("");
  // The captured lengths are applied straight to the offsets, which is right only if CODE_BEFORE
  // ends where the span starts and CODE_AFTER begins where it ends. Without a match the length is
  // 0 and that edge stays.
  move_span(span, text, span.start - before.size(), span.end + after.size());
}

}
