#include "names/rules.h"

namespace quelmor::sidecar::rules {
namespace {

constexpr Position kMaxPersonWords = 6;

Match person(Position first, Position end, float score) {
  return {first, end, EntityType::Person, score};
}

// Whether a word can carry on a person's name that has begun: "Hill" can, "Director" cannot.
bool can_follow(const Word& word) {
  if (word.shape == Shape::Initials || !word.is(kGeneric)) return true;
  if (word.is(Trait::Calendar)) return word.key == "may";
  return word.is({kPersonName, Trait::NameSuffix}) && !word.is(Trait::Jargon);
}

// Any word can be a surname, but a third ordinary word more likely begins something else.
Position name_end(const Words& words, Position first) {
  Position last = first;
  int full_words = words[first].shape != Shape::Initials;
  while (last - first < kMaxPersonWords && !words[last].possessive) {
    const auto next = next_part(words, last);
    if (!next) break;
    const Word& word = words[*next];
    if (word.is(Trait::NameSuffix)) return *next + 1;
    if (!can_follow(word)) break;
    if (word.shape != Shape::Initials && ++full_words > 2 && word.is(Trait::Ordinary) &&
        !word.is(kPersonName) && !words[last].is(Trait::GivenName)) {
      break;
    }
    last = *next;
  }
  return last + 1;
}

std::optional<Match> name_after_initials(const Words& words, Position at) {
  const Position end = name_end(words, at);
  const Word& last = words[end - 1];
  if (last.shape == Shape::Initials || words[at - 1].is(Trait::Document)) return std::nullopt;
  const bool dotted = words[at].end - words[at].start > words[at].key.size();
  if (any_word(words, at, end, is_namelike)) return person(at, end, dotted ? kSure : kLikely);
  // "B. Payment" opens a clause; "signed by B. Field" does not.
  if (dotted && !words[at].opens_sentence &&
      (last.is(Trait::Surname) || (words[at - 1].shape == Shape::Lower && words[at].key.size() == 1))) {
    return person(at, end, kLikely);
  }
  return std::nullopt;
}

}

std::optional<Match> titled_person(const Words& words, Position at) {
  const Word& title = words[at];
  if (!title.is(Trait::Honorific) || words[at + 1].gap != Gap::Space) return std::nullopt;
  const Word& next = words[at + 1];
  if (next.is(Trait::Honorific) || (next.is(Trait::Rank) && !next.is(Trait::Surname))) {
    return std::nullopt;
  }
  // "MS Word" and "DR Plan" hold no title.
  if (title.shape == Shape::Capitals && next.shape == Shape::Capitalised && next.is(Trait::Ordinary)) {
    return std::nullopt;
  }

  const bool shouted_small_word = next.shape == Shape::Capitals && next.is(Trait::Function);
  if (next.has_capital() && !shouted_small_word) {
    Position end = name_end(words, at + 1);
    // "Mr A.B. Baka": after a title and initials, a capitalised word is the surname whatever else it means.
    // The full stop of the initials counts as the gap before it, so look at the offsets.
    const Word &initials = words[end - 1], &after = words[end];
    if (initials.shape == Shape::Initials && after.start <= initials.end + 2 &&
        after.shape == Shape::Capitalised && !after.is(Trait::Function)) {
      ++end;
    }
    return person(at + 1, end, title.has_capital() ? kCertain : kProbable);
  }
  if (const auto surname = next_part(words, at)) {
    return person(at + 1, name_end(words, *surname), kCertain);
  }
  if (next.shape == Shape::Lower && words.careless() && !title.is(Trait::Common) &&
      (next.is(kPersonName) || !next.is({Trait::Ordinary, kGeneric}))) {
    const auto whole = uncapitalised_name(words, at + 1);
    return person(at + 1, whole ? whole->end : at + 2, kProbable);
  }
  return std::nullopt;
}

// "Sergeant Gamble", "Detective Constable Glass", "Lord Justice Brown": after an office, and the ranks that
// may follow it, a capitalised word is a surname even when it is also an English word.
std::optional<Match> office_holder(const Words& words, Position at) {
  const Word& office = words[at];
  if (!office.is(Trait::Office) || !office.has_capital() || office.shape == Shape::Initials)
    return std::nullopt;
  Position name = at + 1;
  while (words[name].gap == Gap::Space && words[name].is({Trait::Office, Trait::Rank}) &&
         words[name].has_capital() && name - at < 3) {
    ++name;
  }
  const Word& surname = words[name];
  if (surname.gap != Gap::Space || surname.shape != Shape::Capitalised || surname.possessive ||
      surname.is({Trait::Function, Trait::Calendar, Trait::Nationality, Trait::Institution, Trait::Document,
                  Trait::LegalForm, Trait::Business, Trait::PlaceHead})) {
    return std::nullopt;
  }
  if (company(words, name) || institution(words, name)) return std::nullopt;
  return person(name, name_end(words, name), kSure);
}

std::optional<Match> ranked_person(const Words& words, Position at) {
  const Word& next = words[at + 1];
  if (!words[at].is(Trait::Rank) || !words[at].has_capital() || next.gap != Gap::Space ||
      next.shape != words[at].shape || next.is(kGeneric) || !(is_distinctive(next) || next.is(kPersonName))) {
    return std::nullopt;
  }
  if (company(words, at + 1) || institution(words, at + 1)) return std::nullopt;
  const bool plain_name = next.is(kPersonName) && !next.is(Trait::Common);
  return person(at + 1, name_end(words, at + 1), plain_name ? kSure : kLikely);
}

// "K told the court", "W.K. said": a letter or initials that the text uses for a person, where they act as
// one.
std::optional<Match> pseudonym(const Words& words, Position at) {
  const Word& letters = words[at];
  if (letters.shape != Shape::Initials || letters.key == "a" || letters.key == "i" ||
      words[at - 1].is({Trait::Honorific, Trait::Rank, Trait::Document})) {
    return std::nullopt;
  }
  const Word& next = words[at + 1];
  const bool acts = next.gap == Gap::Space && next.shape == Shape::Lower &&
                    (next.is(Trait::AfterPerson) || words.phrase(at + 1, at + 3).any_of(Trait::AfterPerson));
  return acts ? std::optional(person(at, at + 1, kLikely)) : std::nullopt;
}

std::optional<Match> full_name(const Words& words, Position at) {
  const Word& first = words[at];
  if (first.shape == Shape::Initials) return name_after_initials(words, at);
  if (!is_name_part(first) || !first.is(Trait::GivenName)) return std::nullopt;
  const Position end = name_end(words, at);
  if (end == at + 1) return std::nullopt;
  if (is_distinctive(first)) {
    const bool plain_surname = any_word(words, at + 1, end, is_namelike) || words[end - 1].is(Trait::Surname);
    return person(at, end, plain_surname ? kCertain : kProbable);
  }

  // The first name is also a word, as Mark and Grace are, so the rest has to vouch for it.
  const Word& second = words[at + 1];
  if (first.opens_sentence && first.is(Trait::Modal) && second.is(Trait::GivenName) &&
      (end > at + 2 || !second.is(Trait::Surname) || !second.is(Trait::Ordinary))) {
    return std::nullopt;
  }
  if (any_word(words, at + 1, end, is_namelike)) return person(at, end, kSure);
  // "German Marks", "Christian Church": a people's adjective before a noun, unless a name follows it.
  if (first.is(Trait::Nationality)) return std::nullopt;
  if (words[end - 1].is(kPersonName) || reads_as_person(words, at, end)) {
    return person(at, end, kProbable);
  }
  if (!first.is({Trait::Common, kGeneric}) && !follows_determiner(words, at)) {
    const bool amid_capitals = words[at - 1].shape == Shape::Capitals && first.gap == Gap::Space;
    const bool is_phrase = second.shape != Shape::Initials && second.is(Trait::Common);  // "Cash Income"
    return person(at, end, amid_capitals || is_phrase ? kPossible : kLikely);
  }
  return std::nullopt;
}

std::optional<Match> uncapitalised_name(const Words& words, Position at) {
  const Word &first = words[at], &second = words[at + 1];
  if (!(first.shape == Shape::Lower || first.opens_sentence) || first.is(kGeneric)) return std::nullopt;
  if (first.is(Trait::GivenName) && !first.possessive && second.gap == Gap::Space &&
      second.shape == Shape::Lower && !second.is({Trait::Function, Trait::Jargon})) {
    // "mark price" and "rose garden" are more likely English than not.
    const bool fits = second.is(Trait::Surname) ? !first.is(Trait::Ordinary) || !second.is(Trait::Ordinary) ||
                                                      !(first.is(Trait::Common) || second.is(Trait::Common))
                                                : words.careless() && !first.is(Trait::Common) &&
                                                      !second.is({Trait::Ordinary, kGeneric});
    if (fits) return person(at, at + 2, kLikely);
  }

  constexpr size_t kShortestAlone = 3;
  if (!words.careless() || first.shape != Shape::Lower || first.is(Trait::Ordinary) ||
      first.key.size() < kShortestAlone) {
    return std::nullopt;
  }
  if (first.is(kPersonName) && !(first.is(kPlaceName) && reads_as_place(words, at)))
    return person(at, at + 1, kLikely);
  if (first.is(Trait::MajorPlace)) return Match{at, at + 1, EntityType::Location, kLikely};
  return std::nullopt;
}

}
