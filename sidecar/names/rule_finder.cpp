#include "names/rule_finder.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "names/rules.h"

namespace quelmor::sidecar {
namespace {

using rules::Match;

// From the most telling evidence to the least: the first likely match at a word is taken.
constexpr std::array kRules{
    rules::titled_person,  rules::office_holder,  rules::form_first,         rules::company,
    rules::partnership,    rules::institution,    rules::listed_place,       rules::headed_place,
    rules::described_firm, rules::ranked_person,  rules::full_name,          rules::pseudonym,
    rules::unknown_words,  rules::ordinary_words, rules::uncapitalised_name,
};

// "Nguyen Van An", "Li Na": a capital that nothing but the name explains.
bool ends_in_small_word(const Words& words, const Match& match) {
  const Word &word = words[match.end], &after = words[match.end + 1];
  return match.type == EntityType::Person && word.gap == Gap::Space && word.stands_out() &&
         word.key.size() == 2 && !words[match.end - 1].possessive &&
         !(after.gap == Gap::Space && after.has_capital());
}

// "Mobile: 0412 …" labels a field of a form; "Mobile" is a town only where it is the field's value.
bool labels_a_field(const Words& words, const Match& match) {
  return match.type == EntityType::Location && match.end == match.first + 1 &&
         words[match.end].gap == Gap::Label && words[match.first].is(Trait::Ordinary);
}

// Doubtful matches wait for a second reading, so that they never swallow a better one.
void read(const Words& words, float least_score, std::vector<Match>& matches) {
  std::vector<bool> taken(static_cast<size_t>(words.size()));
  for (const Match& match : matches) {
    std::fill(taken.begin() + match.first, taken.begin() + match.end, true);
  }
  for (Position at = 0; at < words.size(); ++at) {
    if (taken[static_cast<size_t>(at)]) continue;
    for (const auto rule : kRules) {
      auto match = rule(words, at);
      if (!match || match->score < least_score) continue;
      if (labels_a_field(words, *match)) break;
      if (ends_in_small_word(words, *match)) ++match->end;
      if (std::count(taken.begin() + match->first, taken.begin() + match->end, true) > 0) continue;
      if (match->type == EntityType::Org) {
        const Position first = rules::with_particles(words, match->first);
        if (std::count(taken.begin() + first, taken.begin() + match->first, true) == 0) match->first = first;
      }
      std::fill(taken.begin() + match->first, taken.begin() + match->end, true);
      matches.push_back(*match);
      at = match->end - 1;
      break;
    }
  }
}

// A word of a sure name is that name again wherever it stands alone: "Dr Field … Field agreed".
void add_echoes(const Words& words, std::vector<Match>& matches) {
  std::unordered_map<std::string_view, EntityType> known;
  std::vector<Match*> match_at(static_cast<size_t>(words.size()));
  for (Match& match : matches) {
    std::fill(match_at.begin() + match.first, match_at.begin() + match.end, &match);
    if (match.score < kSure || match.type == EntityType::Location) continue;
    const bool person = match.type == EntityType::Person;
    for (Position at = match.first; at < (person ? match.end : match.first + 1); ++at) {
      const Word& word = words[at];
      if (word.shape == Shape::Initials || word.is({rules::kGeneric, Trait::Particle})) continue;
      if (person || !word.is({Trait::Common, kPlaceName})) known.emplace(word.key, match.type);
    }
  }

  std::vector<Match> echoes;
  for (Position at = 0; at < words.size(); ++at) {
    const auto echo = known.find(words[at].key);
    if (echo == known.end() || !words[at].has_capital()) continue;
    const Match again{at, at + 1, echo->second, rules::kProbable};
    Match* found = match_at[static_cast<size_t>(at)];
    if (!found) {
      echoes.push_back(again);
    } else if (found->end == found->first + 1 && found->score < kSure) {
      *found = again;
    }
  }
  matches.insert(matches.end(), echoes.begin(), echoes.end());
}

}

std::vector<Guess> RuleFinder::find(std::string_view text) const {
  // Names written in Cyrillic or Greek letters are read in Latin ones, and found where they were written.
  const auto romanised = Romanised::of(text);
  const Words words(romanised ? romanised->text() : text, lexicon_, romanised ? &*romanised : nullptr);
  std::vector<Match> matches;
  read(words, kLikely, matches);
  add_echoes(words, matches);
  read(words, kPossible, matches);
  std::ranges::sort(matches, {}, &Match::first);

  std::vector<Guess> guesses;
  for (const Match& match : matches) {
    size_t start = words[match.first].start, end = words[match.end - 1].end;
    if (romanised) start = romanised->original_start(start), end = romanised->original_end(end);
    guesses.push_back({start, end, match.type, match.score});
  }
  return without_common_nouns(text, std::move(guesses), lexicon_, spelling_);
}

}
