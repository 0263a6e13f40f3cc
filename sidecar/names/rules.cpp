/*
 * Small tests and walks over `Words` that the name rules share; `RuleFinder` itself calls
 * `with_particles` to widen a firm's match. `is_name_part` is the broadest test of a word, the
 * stricter tests build on it, and `next_part` and `run_end` use it to step from one part of a name
 * to the next. Spans run from `first` to just before `end`. Many functions read neighbours outside
 * their span, so `Words` must answer for positions before the first word and past the last.
 */
#include "names/rules.h"

namespace quelmor::sidecar::rules {

bool is_name_part(const Word& word) {
  if (word.shape == Shape::Initials) return true;
  if (!word.has_capital() || word.is({Trait::Function, Trait::Honorific})) return false;
  return !word.is(Trait::Calendar) || word.is(Trait::GivenName);
}

// Initials are ruled out by shape: a single initial carries no traits, so it would otherwise pass
// as a word that is not English.
bool is_distinctive(const Word& word) {
  return is_name_part(word) && word.shape != Shape::Initials && !word.is({Trait::Ordinary, kGeneric});
}

bool is_namelike(const Word& word) {
  return is_distinctive(word) ||
         (is_name_part(word) && word.is({kPersonName, kPlaceName}) && !word.is({Trait::Common, kGeneric}));
}

// In "Anna van der Berg", `after` = 0 passes "van" and "der" and returns 3. A third particle in a
// row, or anything but a space between two words, ends the search.
std::optional<Position> next_part(const Words& words, Position after) {
  for (Position at = after + 1; at <= after + 1 + kMaxParticles; ++at) {
    const Word& word = words[at];
    if (word.gap != Gap::Space) break;
    if (is_name_part(word)) return at;
    if (!word.is(Trait::Particle)) break;
    // "do" and "am" join foreign names, but far more often they are English.
    if (word.is(Trait::Function) && word.key != "upon" && !is_distinctive(words[at + 1])) break;
  }
  return std::nullopt;
}

Position run_end(const Words& words, Position at) {
  if (!is_name_part(words[at])) return at;
  Position last = at;
  while (last - at < kMaxNameWords) {
    // An ampersand counts only if a name part follows: "Davis & Reynolds" gives 3 from 0, while a
    // trailing "&" stays outside the run.
    const bool ampersand = words[last + 1].shape == Shape::Ampersand;
    const auto next = next_part(words, ampersand ? last + 1 : last);
    if (!next) break;
    last = *next;
  }
  return last + 1;
}

bool is_surname_particle(const Word& word) {
  return word.is(Trait::Particle) && !word.is(Trait::FirmJoiner) &&
         (word.shape == Shape::Lower || word.shape == Shape::Capitalised);
}

// All the particles are taken or none: the word before them can send the result back to `first`,
// never to a point between.
Position with_particles(const Words& words, Position first) {
  Position start = first;
  while (first - start < kMaxParticles && words[start].gap == Gap::Space &&
         is_surname_particle(words[start - 1])) {
    --start;
  }
  const Word &opener = words[start], &before = words[start - 1];
  const bool in_its_language = opener.gap == Gap::Space && before.shape == Shape::Lower &&
                               !before.is({Trait::Ordinary, Trait::Function});
  // In "Verband der Elektrizitätswirtschaft" the particle joins a longer name, which is not this one.
  const bool joins_names = opener.gap == Gap::Space && before.has_capital();
  return in_its_language || joins_names ? first : start;
}

bool any_word(const Words& words, Position first, Position end, bool (*test)(const Word&)) {
  for (Position at = first; at < end; ++at) {
    if (test(words[at])) return true;
  }
  return false;
}

bool is_mere_opener(const Words& words, Position at) {
  const Word& word = words[at];
  return word.opens_sentence && word.shape == Shape::Capitalised && word.is(Trait::Ordinary) &&
         !is_namelike(word) &&
         !word.is({Trait::GivenName, Trait::PlaceQualifier, Trait::Institution, Trait::Brand}) &&
         is_namelike(words[at + 1]);
}

bool follows_determiner(const Words& words, Position at) {
  // "that" and "said" come before names as often as before nouns.
  const Word& before = words[at - 1];
  return words[at].gap == Gap::Space && before.is(Trait::Determiner) && before.key != "that" &&
         before.key != "said";
}

bool reads_as_person(const Words& words, Position first, Position end) {
  // A determiner overrules every cue below, even a verb that usually follows a person.
  if (follows_determiner(words, first)) return false;
  const std::string& label = words[first - 1].key;
  const bool labelled = words[first].gap == Gap::Label && (label == "from" || label == "to" || label == "by");
  const bool acts =
      words[end].gap != Gap::Other && words[end].shape == Shape::Lower &&
      (words[end].is(Trait::AfterPerson) || words.phrase(end, end + 2).any_of(Trait::AfterPerson));
  return labelled || acts || words[end - 1].before_address || words.follows(first, Trait::BeforePerson);
}

bool reads_as_place(const Words& words, Position first) {
  const Word& before = words[first - 1];
  // After a comma only the place before it counts; the words that introduce places are not
  // consulted.
  if (words[first].gap == Gap::Comma) {
    return before.has_capital() && before.is({Trait::MajorPlace, Trait::PlaceHead});
  }
  return words[first].gap == Gap::Space && words.follows(first, Trait::BeforePlace);
}

bool abbreviates_county(const Words& words, Position at) {
  const Word &word = words[at], &place = words[at + 1];
  // The full stop of "Co." may end a sentence, so the gap after it counts by its offsets.
  const bool next_to = place.gap == Gap::Space || (place.gap == Gap::Other && place.start <= word.end + 2);
  return word.key == "co" && word.shape == Shape::Capitalised && next_to &&
         place.shape == Shape::Capitalised && place.is(kPlaceName) &&
         !place.is({Trait::LegalForm, Trait::Business, Trait::Institution});
}

bool names_a_role(const Word& word) {
  // A listed rank passes in any shape; the endings count only for a capitalised ordinary word, so
  // "CONSULTANT" needs the list.
  if (word.is(Trait::Rank)) return true;
  // English makes its agent nouns so: "Strategist", "Technician", "Coordinator", "Designer", "Consultant".
  return word.shape == Shape::Capitalised && word.is(Trait::Ordinary) && !word.is(kGeneric) &&
         word.ends_in({"ist", "ian", "or", "er", "ant"});
}

}
