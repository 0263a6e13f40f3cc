

/*
 * Two ways to recognise a place that begins at a given word, each returning a half-open span with
 * a score, or nothing. One needs a head word in the run and tries the name after it before the
 * words in front; the other goes by the traits of whole phrases and needs no head. Neither keeps
 * state, and both give way where the words read rather as a person.
 */
#include "names/rules.h"

namespace quelmor::sidecar::rules {
namespace {

Match place(Position first, Position end, float score) {
  return {first, end, EntityType::Location, score};
}

// "Republic of Ghana", "Lake Van"
std::optional<Match> head_first(const Words& words, Position at) {
  const bool linked = words[at + 1].key == "of" && words[at + 1].gap == Gap::Space;
  const std::optional first = next_part(words, linked ? at + 1 : at);
  if (!first) return std::nullopt;
  const Position end = run_end(words, *first);
  // Without "of", exactly one word may follow the head, so "Lake Van" passes and a longer tail
  // does not.
  const bool named =
      any_word(words, *first, end, is_namelike) || words.phrase(*first, end).any_of(Trait::MajorPlace);
  // "Hall Anna" is a person, written surname first.
  if (!named ||
      (!linked && (end > *first + 1 || (words[at].is(Trait::Surname) && words[*first].is(Trait::GivenName)))))
    return std::nullopt;
  return place(at, end, linked ? kSure : kProbable);
}

}

std::optional<Match> headed_place(const Words& words, Position at) {
  const Position run = run_end(words, at);
  if (run == at || is_mere_opener(words, at)) return std::nullopt;
  Position head = run - 1;
  while (head >= at && !words[head].is(Trait::PlaceHead)) --head;
  if (head < at) return std::nullopt;

  // A head in the middle of the run skips this, and is judged by the words before it.
  if (const auto tail = head_first(words, head); tail && (head == at || head == run - 1)) {
    return place(at, tail->end, tail->score);
  }
  if (head == at) return std::nullopt;

  const bool located = words[at - 1].shape == Shape::Number || reads_as_place(words, at) ||
                       words[at - 1].key == "at" || words[at - 1].key == "on";
  if (!located && words[at].is(Trait::GivenName) && words[head].is(Trait::Surname)) {
    return std::nullopt;
  }
  // Words after the head are left out of the match.
  if (any_word(words, at, head, is_namelike)) return place(at, head + 1, kSure);
  if (head < run - 1 || words[head].key == "state") return std::nullopt;  // "Member State"
  const bool deliberate = words[head].stands_out() && !words[at].opens_sentence;
  return place(at, head + 1, located ? kProbable : deliberate ? kLikely : kPossible);
}

std::optional<Match> listed_place(const Words& words, Position at) {
  if (abbreviates_county(words, at)) return place(at, at + 2, kSure);
  if (!is_name_part(words[at])) return std::nullopt;

  constexpr Position kLongestListed = 5;
  // Longest first, so a minor place of three words beats a major one of two; single words are not
  // tried.
  for (Position end = at + kLongestListed; end > at + 1; --end) {
    if (!words[end - 1].has_capital()) continue;
    const Traits traits = words.phrase(at, end);
    if (traits.any_of(Trait::MajorPlace)) return place(at, end, kSure);
    // An opening first name bars only minor places, as major ones have already returned.
    const bool may_be_a_person = words[at].is(Trait::GivenName) && !reads_as_place(words, at);
    if (traits.any_of(Trait::MinorPlace) && !may_be_a_person) return place(at, end, kProbable);
  }

  const Word& next = words[at + 1];
  if (words[at].is(Trait::PlaceQualifier) && next.gap == Gap::Space && is_namelike(next) &&
      next.is(kPlaceName) && !full_name(words, at + 1)) {
    return place(at, at + 2, kProbable);
  }
  return std::nullopt;
}

}
