#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

#include "base/error.h"
#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "embedded/values.h"
#include "lexicon/word_set.h"
#include "values/numbers.h"
#include "values/word_lists.h"

namespace quelmor::sidecar::values {
namespace {

using i18n::phonenumbers::PhoneNumberUtil;

// The countries whose numbers are tried in any text, after those that the text itself suggests.
constexpr std::array kCommonRegions{"US", "GB", "DE", "FR", "ES", "IT", "NL", "BE", "AT", "CH", "PL",
                                    "PT", "BR", "MX", "IN", "AU", "CA", "IE", "SE", "NO", "DK", "FI",
                                    "CZ", "SK", "HU", "RO", "HR", "TR", "CN", "JP", "RU"};

constexpr size_t kCueReach = 40;
constexpr size_t kFewestDigits = 7;
constexpr size_t kMostDigits = 15;

// "call me on", "call Anna Berg on", "Tel.:", "M:": a cue and at most three short or capitalised words
// before the number.
// Without a cue, a number must look written as a telephone number: in three groups or more, or with its
// country or area code marked.
constexpr size_t kGroupsWithoutCue = 3;

enum class Verdict { None, Possible, Valid };

const PhoneNumberUtil& util() {
  static const PhoneNumberUtil& util = []() -> const PhoneNumberUtil& {
    // The library reports what it cannot parse on standard error; the service prints nothing.
    PhoneNumberUtil::GetInstance()->SetLogger(new i18n::phonenumbers::NullLogger());
    return *PhoneNumberUtil::GetInstance();
  }();
  return util;
}

bool has_cue_before(std::string_view text, size_t start) {
  static const Regex kCue(text::concat(
      R"((?i)(?:(?:^|[^\p{L}])(?:)", alternation_of(embedded::phone_words_txt()),
      R"()|(?:^|[^\p{L}])[mtf]\.?)(?:\s++(?:\p{L}{1,4}+(?!\p{L})|\p{Lu}\p{L}*+)){0,3}+\s*+[:.]?[^\p{L}\p{N}]*+$)"));
  const size_t from = text::floor_boundary(text, start > kCueReach ? start - kCueReach : 0);
  return kCue.is_match(text.substr(from, start - from));
}

void add_region(std::string region, std::vector<std::string>& regions) {
  if (region == "UK") region = "GB";
  if (std::ranges::find(regions, region) == regions.end() && util().GetCountryCodeForRegion(region) != 0) {
    regions.push_back(std::move(region));
  }
}

// The countries of the text's web and e-mail addresses: "ann@firma.de" suggests German numbers.
void add_domain_regions(std::string_view text, std::vector<std::string>& regions) {
  static const Regex kDomain(R"([\w\-]\.([a-z]{2})\b(?![.\-@]))");
  for (const auto& match : kDomain.find_all(text))
    add_region(text::ascii_upper(match.group(1)->text), regions);
}

// The countries that the text names in English or in their own language, whose people or language it names
// ("a Latvian national"), or whose code stands before a postcode ("LV-1050 Rīga"), in the order of their
// first mention.
void add_named_regions(std::string_view text, const Lexicon& lexicon, std::vector<std::string>& regions) {
  // A text that names many countries, as a treaty does, says little about its numbers.
  constexpr size_t kMostNamed = 8;
  constexpr size_t kLongestName = 3;  // "Bosnia and Herzegovina", "United Arab Emirates"
  static const Regex kCapitalised(
      R"(\b\p{Lu}[\p{L}\p{M}]*+(?:[ \t]++(?:and[ \t]++|&[ \t]++)?\p{Lu}[\p{L}\p{M}]*+)*+|\b([A-Z]{2})-\d{3,6}\b)");
  const size_t before = regions.size();
  for (const auto& match : kCapitalised.find_all(text)) {
    if (regions.size() - before >= kMostNamed) break;
    if (const auto code = match.group(1)) {
      add_region(std::string(code->text), regions);
      continue;
    }
    const auto words = text::words(match.text);
    const auto phrase = [&](size_t first, size_t count) {
      const std::string_view last = words[first + count - 1];
      return std::string_view(words[first].data(), last.data() + last.size());
    };
    for (size_t first = 0; first < words.size(); ++first) {
      for (size_t count = std::min(kLongestName, words.size() - first); count > 0; --count) {
        if (const auto region = lexicon.region_of(key_of(phrase(first, count)))) {
          add_region(std::string(*region), regions);
          first += count - 1;
          break;
        }
      }
    }
  }
}

// The regions that the text suggests, then the common ones.
std::vector<std::string> suggested_regions(std::string_view text, const Lexicon& lexicon) {
  std::vector<std::string> regions;
  add_domain_regions(text, regions);
  add_named_regions(text, lexicon, regions);
  for (const char* region : kCommonRegions) add_region(region, regions);
  return regions;
}

// Whether the number is valid, or at least of a possible length, in one of the regions. A number with its
// country code is judged by that country alone. Only a number with a cue is worth the lenient pass.
//
// Which region holds the number makes no difference to the verdict, so the region that held it is tried
// first for the next number: a text's numbers are mostly of a few countries, and a number is otherwise read
// in every region tried before its own.
Verdict judge(const std::string& candidate, std::vector<std::string>& regions, bool cued) {
  const auto& numbers = util();
  i18n::phonenumbers::PhoneNumber number;
  const auto verdict = [&] {
    if (numbers.IsValidNumber(number)) return Verdict::Valid;
    return cued && numbers.IsPossibleNumber(number) ? Verdict::Possible : Verdict::None;
  };
  // "0041 79 …" is dialled so from most of Europe.
  if (candidate.starts_with('+') || candidate.starts_with("00")) {
    const std::string dialled = candidate.starts_with('+') ? candidate : "+" + candidate.substr(2);
    return numbers.Parse(dialled, "ZZ", &number) == PhoneNumberUtil::NO_PARSING_ERROR ? verdict()
                                                                                      : Verdict::None;
  }
  bool possible = false;
  for (auto region = regions.begin(); region != regions.end(); ++region) {
    if (numbers.Parse(candidate, *region, &number) != PhoneNumberUtil::NO_PARSING_ERROR) continue;
    const Verdict found = verdict();
    if (found == Verdict::Valid) {
      std::rotate(regions.begin(), region, std::next(region));
      return found;
    }
    possible = possible || found == Verdict::Possible;
  }
  return possible ? Verdict::Possible : Verdict::None;
}

// "2024-05-17", "17.05.2024", "11. 8. 2015", "2021 10 19": a date, unless a cue says otherwise.
bool is_date_shaped(std::string_view candidate) {
  static const Regex kDate(R"(^(?:\d{1,2}(\.[ ]?|[/\- ])\d{1,2}\1\d{2,4}|\d{4}([./\- ])\d{1,2}\2\d{1,2})$)");
  return kDate.is_match(candidate);
}

// "15-10 15-6 15-7", "3 1 0 6 1 10": scores and tables, whose groups of one digit no telephone number has
// more than once after its first.
bool has_scores_shape(std::string_view candidate) {
  static const Regex kGroup(R"(\d+)");
  const auto groups = kGroup.find_all(candidate);
  return std::count_if(groups.begin() + (groups.empty() ? 0 : 1), groups.end(),
                       [](const Regex::Match& group) { return group.text.size() == 1; }) >= 2;
}

// "Patent 103 36 913", "EP 0 835 663": the number of a register, after the word that names it.
bool follows_register_word(std::string_view text, size_t start) {
  static const lexicon::WordSet kWords(embedded::register_words_txt());
  const std::string_view before = text::trim_end(text.substr(0, start));
  const size_t word_start = before.find_last_of(" \t\n(") + 1;  // 0 where the text begins with the word
  return kWords.contains(text::lower(before.substr(word_start)));
}

// "(37) 788-063" and "+44 (0) 20 …" have their area or trunk code in brackets; "113 (2008)" is a citation.
bool brackets_match(std::string_view candidate) {
  constexpr size_t kCountryCodeBefore = 5;  // "+351 "
  const size_t open = candidate.find('('), close = candidate.find(')');
  if (open == std::string_view::npos && close == std::string_view::npos) return true;
  return std::ranges::count(candidate, '(') == 1 && std::ranges::count(candidate, ')') == 1 && open < close &&
         open <= kCountryCodeBefore && close + 1 < candidate.size();
}

// "€ 1 000 000", "1 250 000 USD"
bool is_amount(std::string_view text, size_t start, size_t end) {
  static const Regex kBefore(R"([$€£¥₹]\s*$|(?i:eur|usd|gbp|chf|sek|nok|dkk|pln|czk|huf|ron)\s*$)");
  static const Regex kAfter(R"(^\s*(?:[$€£¥₹%]|(?i:eur|usd|gbp|chf|sek|nok|dkk|pln|czk|huf|ron)\b))");
  constexpr size_t kReach = 8;
  const size_t from = text::floor_boundary(text, start > kReach ? start - kReach : 0);
  const size_t to = text::floor_boundary(text, std::min(end + kReach, text.size()));
  return kBefore.is_match(text.substr(from, start - from)) || kAfter.is_match(text.substr(end, to - end));
}

// The numbers of a text that look like telephone numbers, whatever other finders claimed, each with its
// key among the verdicts: "+" for one with a cue before it, "-" for one without.
struct Candidate {
  size_t start;
  size_t end;
  std::string number;
  bool cued;
  std::string key() const { return text::concat(cued ? "+" : "-", number); }
};

// Calls `found(candidate)` from left to right while it answers true. A candidate that cannot be read is left
// out; a search that fails throws.
void each_candidate(std::string_view text, auto free, auto found) {
  // Groups apart by a space or two, or by a dot, dash or slash with a space on either side or none:
  // "07141 - 97 35 80", "0171 / 4 38 29 06", "02/512.34.56". An extension in words may follow, after a
  // comma: "…, Durchwahl -12", "poste 204".
  static const std::string kExtensionPart = text::concat(
      R"((?:,?\s?(?i:)", alternation_of(embedded::extension_words_txt()), R"()\s?[:\-]?\s?\d{1,6}))");
  static const Regex kCandidate(text::concat(
      R"((?<![\p{L}\p{N}+\-./])(?:(?:\+|00)\s?)?(?:\(\d{1,5}\)\s?)?\d++(?:(?:[ ]?[.\-/][ ]?|[ ]{1,2})\(?\d++\)?){0,7}+)",
      kExtensionPart, R"(?(?![\p{L}\p{N}]|[.\-/]\d))"));
  static const Regex kExtension(text::concat(kExtensionPart, "$"));
  static const Regex kGroup(R"(\d+)");

  const Regex::Subject subject(text);
  for (const auto& match : kCandidate.find_all(subject)) {
    try {
      const std::string_view number = match.text.substr(
          0, match.text.size() - [&] {
            const auto extension = kExtension.find(match.text);
            return extension ? extension->text.size() : 0;
          }());
      const size_t digits = text::count_chars(number, text::is_ascii_digit);
      if (digits < kFewestDigits || digits > kMostDigits || !free(match.start, match.end)) continue;
      if (is_amount(text, match.start, match.end) || !brackets_match(number)) continue;

      const bool cued = has_cue_before(text, match.start);
      const bool marked = number.starts_with('+') || number.starts_with("00") || text::contains(number, "(");
      const bool grouped = kGroup.find_all(number).size() >= kGroupsWithoutCue && !is_date_shaped(number) &&
                           !has_scores_shape(number) && !follows_register_word(text, match.start);
      if (!cued && !marked && !grouped) continue;
      if (!found(Candidate{match.start, match.end, std::string(number), cued})) return;
    } catch (const AppError&) {
      // A number that cannot be judged is left unclaimed, for the other finders and the core's patterns.
    }
  }
}

}

struct PhoneVerdicts {
  std::optional<std::vector<std::string>> regions;
  std::unordered_map<std::string, Verdict> by_key;
};

std::shared_ptr<const PhoneVerdicts> judge_phones(std::string_view text, const Lexicon& lexicon) {
  auto verdicts = std::make_shared<PhoneVerdicts>();
  each_candidate(
      text, [](size_t, size_t) { return true; },
      [&](const Candidate& candidate) {
        if (!verdicts->regions) verdicts->regions = suggested_regions(text, lexicon);
        if (!verdicts->by_key.contains(candidate.key())) {
          verdicts->by_key.emplace(candidate.key(),
                                   judge(candidate.number, *verdicts->regions, candidate.cued));
        }
        return true;
      });
  return verdicts;
}

void find_phones(std::string_view text, const Lexicon& lexicon, Claims& claims, std::vector<Guess>& guesses,
                 const PhoneVerdicts* judged) {
  std::optional<std::vector<std::string>> regions;
  std::unordered_map<std::string, Verdict> verdicts;  // a text repeats its numbers
  const auto verdict_of = [&](const Candidate& candidate) {
    const std::string key = candidate.key();
    if (judged) {
      if (const auto known = judged->by_key.find(key); known != judged->by_key.end()) return known->second;
    }
    if (!regions) regions = judged && judged->regions ? judged->regions : suggested_regions(text, lexicon);
    const auto [found, fresh] = verdicts.try_emplace(key, Verdict::None);
    if (fresh) found->second = judge(candidate.number, *regions, candidate.cued);
    return found->second;
  };
  each_candidate(
      text, [&](size_t start, size_t end) { return claims.free(start, end); },
      [&](const Candidate& candidate) {
        const Verdict verdict = verdict_of(candidate);
        if (verdict == Verdict::None || (verdict == Verdict::Possible && !candidate.cued)) return true;
        guesses.push_back(
            {candidate.start, candidate.end, EntityType::Phone, verdict == Verdict::Valid ? 0.85F : 0.6F});
        claims.take(guesses.back());
        return true;
      });
}

}
