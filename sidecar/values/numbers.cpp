/*
 * Scans a text with loose regexes and puts each match through a stricter test: a checksum for
 * cards and IBANs, the system's parser for IPv6. Survivors are appended to the shared guesses as
 * byte ranges with a type and a score, and their bytes are marked in the shared claims. Since a
 * finder skips a match that touches a marked byte, the first finder to run keeps a disputed
 * stretch, so the order of calls affects the result.
 */
#include "values/numbers.h"

#include <arpa/inet.h>

#include <algorithm>

#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "embedded/values.h"
#include "lexicon/word_set.h"
#include "values/word_lists.h"

namespace quelmor::sidecar::values {
namespace {

// How far before a number its cue may stand, in bytes: "Card number (Visa): 4111 …".
constexpr size_t kCueReach = 40;

std::string digits_of(std::string_view text) {
  return text::only(text, text::is_ascii_digit);
}

// The cue may stand anywhere in the window, not just next to the number. The window's start is
// moved to a character boundary so that the regex never gets half a UTF-8 character.
bool has_cue_before(const Regex& cue, std::string_view text, size_t start) {
  const size_t from = text::floor_boundary(text, start > kCueReach ? start - kCueReach : 0);
  return cue.is_match(text.substr(from, start - from));
}

}

// The range is half-open and must lie within the size given to the constructor, as nothing here
// checks its bounds.
bool Claims::free(size_t start, size_t end) const {
  return std::none_of(taken_.begin() + start, taken_.begin() + end, std::identity{});
}

void Claims::take(const Guess& guess) {
  std::fill(taken_.begin() + guess.start, taken_.begin() + guess.end, true);
}

// Expects ASCII digits only. Counting from the right, every second digit is doubled, and 9 is
// taken off a two-digit result: 7 gives 14, then 5. So "18" sums to 8 + 2 = 10 and passes.
bool passes_luhn(std::string_view digits) {
  unsigned sum = 0;
  bool doubled = false;
  for (auto at = digits.rbegin(); at != digits.rend(); ++at, doubled = !doubled) {
    const unsigned digit = *at - '0';
    sum += doubled ? (digit * 2 > 9 ? digit * 2 - 9 : digit * 2) : digit;
  }
  // An empty string sums to 0 and would otherwise pass.
  return !digits.empty() && sum % 10 == 0;
}

bool passes_iban_check(std::string_view iban) {
  if (iban.size() < 15 || iban.size() > 34) return false;
  unsigned remainder = 0;
  // Letters count as 10 to 35 and so shift the remainder by two decimal places: from 5, a "P" (25)
  // gives 525 % 97 = 40. Reducing at each step keeps the value small, whatever the length.
  const auto add = [&](unsigned value) { remainder = (remainder * (value > 9 ? 100 : 10) + value) % 97; };
  // Starts at the fifth character and wraps round, so the country and check digits are read last
  // without a copy being rearranged.
  for (size_t at = 4; at < iban.size() + 4; ++at) {
    const char c = iban[at % iban.size()];
    if (c >= '0' && c <= '9') {
      add(c - '0');
    } else if (c >= 'A' && c <= 'Z') {
      add(c - 'A' + 10);
    } else {
      return false;
    }
  }
  return remainder == 1;
}

void find_ipv6_addresses(std::string_view text, Claims& claims, std::vector<Guess>& guesses) {
  // Hexadecimal groups with two colons or more; a time such as "10:30:15" does not parse.
  static const Regex kCandidate(
      R"((?<![\w:.])(?:[0-9A-Fa-f]{0,4}:){2,7}+(?:[0-9A-Fa-f]{1,4}|(?<=:):)(?![\w:]))");
  for (const auto& match : kCandidate.find_all(text)) {
    in6_addr parsed{};
    // The match is a view with no terminating null, which inet_pton needs, hence the copy.
    if (inet_pton(AF_INET6, std::string(match.text).c_str(), &parsed) != 1 ||
        !claims.free(match.start, match.end)) {
      continue;
    }
    guesses.push_back({match.start, match.end, EntityType::Id, 0.9F});
    claims.take(guesses.back());
  }
}

void find_cards(std::string_view text, Claims& claims, std::vector<Guess>& guesses) {
  static const Regex kNumber(R"(\b\d(?:[ \-]?+\d){11,18}+\b)");
  static const Regex kCue("(?i)(?:^|[^\\p{L}])(?:" + alternation_of(embedded::card_words_txt()) +
                          ")(?:[^\\p{L}]|$)");
  for (const auto& match : kNumber.find_all(text)) {
    const std::string digits = digits_of(match.text);
    if (digits.size() < 12 || !passes_luhn(digits) || !claims.free(match.start, match.end)) continue;
    // About one digit string in ten passes Luhn by chance, so the checksum alone is not enough.
    if (!has_cue_before(kCue, text, match.start)) continue;
    guesses.push_back({match.start, match.end, EntityType::Card, 0.9F});
    claims.take(guesses.back());
  }
}

void find_ibans(std::string_view text, Claims& claims, std::vector<Guess>& guesses) {
  // Groups of four after the country and check digits; the last group may be shorter.
  static const Regex kCandidate(
      R"(\b[A-Za-z]{2}\d{2}(?:[ ]?[A-Za-z0-9]{4}){2,7}+(?:[ ]?[A-Za-z0-9]{1,4})?\b)");
  for (const auto& match : kCandidate.find_all(text)) {
    // A word after the IBAN may have been taken for its last group: try the shorter forms too.
    std::string_view candidate = match.text;
    while (candidate.size() >= 15) {
      const std::string iban = text::ascii_upper(text::only(candidate, text::is_ascii_alnum));
      // Judged on the text as written, because the capitals made for the checksum hide a mix of
      // cases.
      const bool one_case = !text::any_char(candidate, text::is_ascii_upper) ||
                            !text::any_char(candidate, [](char32_t c) { return c >= 'a' && c <= 'z'; });
      if (one_case && passes_iban_check(iban)) {
        // The end comes from the shortened candidate, which leaves a dropped word unclaimed.
        const Guess guess{match.start, match.start + candidate.size(), EntityType::Iban, 0.95F};
        if (claims.free(guess.start, guess.end)) {
          guesses.push_back(guess);
          claims.take(guess);
        }
        break;
      }
      // A 16-character IBAN followed by "paid" fails at first, loses its last group here and
      // passes on the next round.
      const size_t cut = candidate.find_last_of(' ');
      if (cut == std::string_view::npos) break;
      candidate = candidate.substr(0, cut);
    }
  }
  // "rachunek nr 61 1090 1014 0000 0712 1981 2874": a Polish account as Poles write it at home, the IBAN
  // without its "PL", whose check digits it keeps.
  static const Regex kPolish(R"((?<![\d\-])\d{2}(?:[ ]?\d{4}){6}(?![\d\-]))");
  for (const auto& match : kPolish.find_all(text)) {
    // An IBAN written with its "PL" matches here too, but the loop above has normally claimed it
    // already, which prevents a second guess.
    if (!passes_iban_check(text::concat("PL", digits_of(match.text))) || !claims.free(match.start, match.end))
      continue;
    guesses.push_back({match.start, match.end, EntityType::Iban, 0.95F});
    claims.take(guesses.back());
  }
}

}
