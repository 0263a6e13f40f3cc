/*
 * Tallies, per matching key, how often and how surely the service guessed a value and how often
 * the texts mention it. weak_values first counts the guesses, which decide the keys to look for,
 * and then scans each text for domains and mentions. The tally is an ordered map, so the result
 * comes out sorted.
 */
#include "dict/share.h"

#include <array>
#include <map>

#include "base/lists.h"
#include "base/text.h"
#include "dict/folded.h"
#include "dict/key_index.h"
#include "dict/patterns/library.h"
#include "embedded/dict.h"
#include "lexicon/keys.h"
#include "lexicon/word_set.h"

namespace quelmor::dict::share {
namespace {

using enum EntityType;

constexpr std::array kNeverWeak{Email, Phone, Iban, Card, Url};
constexpr float kConfidentAverage = 0.7f;
constexpr float kConfidentCompany = 0.8f;
// With two guesses and one domain, a value needs more than 15 mentions to be weak.
constexpr size_t kMostMentionsPerSighting = 5;

struct Seen {
  size_t guesses = 0;
  float score_sum = 0;
  size_t domains = 0;   // as the name in an e-mail or web address
  size_t mentions = 0;  // as a whole word anywhere
  bool opens_a_company = false;

  bool is_weak() const {
    // Testing for guesses first also prevents a division by zero, for keys known only from a
    // domain or a company's first word.
    return guesses > 0 && !opens_a_company && score_sum / static_cast<float>(guesses) < kConfidentAverage &&
           mentions > kMostMentionsPerSighting * (guesses + domains);
  }
};
using Tally = std::map<std::string, Seen>;

void count_guess(Tally& tally, const Span& guess) {
  if (guess.source != SpanSource::Guess || lists::contains(kNeverWeak, guess.type)) return;
  const std::string key = lexicon::value_key(guess.text);
  if (text::count_chars(key, text::is_alnum) < 2) return;
  Seen& seen = tally[key];
  ++seen.guesses;
  seen.score_sum += guess.score;

  const size_t blank = key.find(' ');
  if (guess.type == Org && guess.score >= kConfidentCompany && blank != std::string::npos) {
    // A sure company of several words protects its first word when that is guessed alone.
    tally[key.substr(0, blank)].opens_a_company = true;
  }
}

void count_domains(Tally& tally, std::string_view text) {
  for (const auto& match : patterns::named<"DOMAIN_LABEL">().find_all(text)) {
    const std::string label = text::lower(match.group(1)->text);
    if (!lexicon::listed<embedded::free_mail_labels_txt>(label)) ++tally[label].domains;
  }
}

}

std::vector<std::string> weak_values(std::span<const std::string> texts,
                                     std::span<const std::vector<Span>> guesses) {
  Tally tally;
  for (const Span& guess : std::views::join(guesses)) count_guess(tally, guess);
  if (tally.empty()) return {};

  KeyIndex<Seen*> index;
  // The pointers stay valid while count_domains adds keys, because a std::map does not move its
  // elements.
  for (auto& [key, seen] : tally) index[key] = &seen;
  for (const std::string& text : texts) {
    count_domains(tally, text);
    index.scan(Folded(text).text(), [](size_t, size_t, Seen* seen) { ++seen->mentions; });
  }

  std::vector<std::string> weak;
  for (const auto& [key, seen] : tally) {
    if (seen.is_weak()) weak.push_back(key);
  }
  return weak;
}

}
