// Names without a title, a first name or a head word. That they are names is often plain; which
// kind they are is judged from the lists and the words around.

#include "lexicon/english.h"
#include "lexicon/given_names.h"
#include "names/rules.h"

namespace quelmor::sidecar::rules {
namespace {

// Judges a distinctive word that no neighbour joined. The first test that holds decides, so the
// order matters: the words around come first, then the lists, then the way the word is written.
Match single_word(const Words& words, Position at) {
  const Word& word = words[at];
  const auto as = [&](EntityType type, float score) { return Match{at, at + 1, type, score}; };
  const bool located = reads_as_place(words, at);

  // A place needs the list and the context to agree here. A given name after "from" is left to the
  // tests below, as a letter comes from a person as well as a traveller from a town.
  if (word.is(kPlaceName) && located && !word.possessive &&
      !(word.is(Trait::GivenName) && words[at - 1].key == "from")) {
    return as(EntityType::Location, kSure);
  }
  // A word in capitals needs the lists to back the reading as a person; otherwise it goes on to
  // the acronym test.
  if (reads_as_person(words, at, at + 1) && (word.is(kPersonName) || word.shape != Shape::Capitals)) {
    return as(EntityType::Person, word.is(kPersonName) ? kSure : kProbable);
  }
  if (word.is(Trait::MajorPlace) &&
      !(word.is(Trait::GivenName) && lexicon::given_names::is_first_name(word.key))) {
    // A large place that is also listed as a person's name gets kProbable instead of kSure.
    return as(EntityType::Location, word.is(kPersonName) ? kProbable : kSure);
  }
  if (word.is(kPersonName)) return as(EntityType::Person, kProbable);
  if (word.is(Trait::MinorPlace)) return as(EntityType::Location, kProbable);

  if (word.shape == Shape::Capitals) {
    constexpr size_t kShortestAcronym = 3;
    // "NMBS", four letters and no English word, is kLikely even beside other capitals. An English
    // word such as "GATE" is so only when neither neighbour is in capitals, and "IT", with two
    // letters, is kPossible in either case.
    const bool plain = word.key.size() >= kShortestAcronym && !lexicon::english::is_an_english_word(word.key);
    const bool alone = words[at - 1].shape != Shape::Capitals && words[at + 1].shape != Shape::Capitals;
    return as(EntityType::Org, plain || (alone && word.key.size() >= kShortestAcronym) ? kLikely : kPossible);
  }
  // A rare English word, such as "Indemnitee", whose capital has another explanation.
  if ((word.opens_sentence || follows_determiner(words, at)) &&
      lexicon::english::is_an_english_word(word.key)) {
    return as(EntityType::Org, kPossible);
  }
  return as(located && words[at - 1].key != "from" ? EntityType::Location : EntityType::Org, kLikely);
}

// Nouns of roles and notions, which contracts capitalise: "Recipient", "Confidentiality".
bool has_noun_ending(const Word& word) {
  // Both callers use the endings only to refuse a word, so a longer list finds fewer names:
  // "Recipient" falls to "ent".
  return word.ends_in({"ion", "ment", "ity", "ing", "ed", "s", "er", "or", "ee", "ance", "ence", "al", "ure",
                       "ty", "ant", "ent"});
}

// An English word that may be part of the name beside it: "Nadir Kalkan", "Okafor Green".
bool may_join(const Word& word) {
  // Tested first, so that a generic word is refused even when it looks like a name.
  if (word.is(kGeneric)) return false;
  return is_namelike(word) || (!word.opens_sentence && word.is(Trait::Surname)) ||
         (word.stands_out() && !word.is(Trait::Common) && !has_noun_ending(word));
}

// At the start of a sentence only what follows tells the name from the word: "Mark owes", "Brown denied".
bool is_subject(const Words& words, Position at) {
  const Word &word = words[at], &next = words[at + 1];
  if (word.shape != Shape::Capitalised || !word.is(kPersonName)) return false;
  if (word.possessive) return true;
  // The verb must follow after a plain space and in small letters, and a modal such as "will" is
  // never taken for the subject.
  if (next.gap != Gap::Space || next.shape != Shape::Lower || word.is(Trait::Modal)) return false;
  // "ed" is enough for any listed name, but "s" also ends plural nouns, so it counts only after a
  // given name, and not in a determiner such as "this".
  return next.ends_in({"ed"}) ||
         (word.is(Trait::GivenName) && next.ends_in({"s"}) && !next.is(Trait::Determiner));
}

// Judges one word that may be plain English. Tests that accept a word at the start of a sentence
// come before the check of stands_out(), and those that rely on its capital come after it.
std::optional<Match> ordinary_word(const Words& words, Position at) {
  const Word& word = words[at];
  const auto as = [&](EntityType type, float score) { return Match{at, at + 1, type, score}; };
  const bool numbered = words[at + 1].shape == Shape::Number || words[at - 1].shape == Shape::Number;
  if (word.shape == Shape::Initials) {
    // Parties are often cut down to initials: "J.S. appealed".
    if (word.key.size() < 2 || word.is({kGeneric, Trait::MajorPlace})) return std::nullopt;
    // The key "us" may be the country or the pronoun, and initials beside a number may be a
    // reference, so both get kPossible.
    return as(EntityType::Person, word.key == "us" || numbered ? kPossible : kLikely);
  }
  // "May 12" is dropped for its number whatever the context says; without a number, a calendar
  // word goes on only if it reads as a person.
  if (word.is(Trait::Calendar) && (numbered || !reads_as_person(words, at, at + 1))) return std::nullopt;
  if (word.is(kPersonName) && !word.is(Trait::Rank) && reads_as_person(words, at, at + 1)) {
    return as(EntityType::Person, kProbable);
  }
  if (word.is(kGeneric)) return std::nullopt;
  if (word.is(Trait::MajorPlace) && !word.is(Trait::Common)) {
    // A large place that is also a person's name needs the context of a place; without it the word
    // falls through to the tests below.
    if (!word.is(kPersonName) || reads_as_place(words, at)) return as(EntityType::Location, kProbable);
  }

  const bool free_standing = !follows_determiner(words, at);
  if (word.is(Trait::Brand) && free_standing && (word.stands_out() || !word.is(Trait::Common))) {
    return as(EntityType::Org, kLikely);
  }
  if (word.is(Trait::GivenName) && !word.is(Trait::Common) && free_standing) {
    return as(EntityType::Person, kLikely);
  }
  // From here on the capital is the evidence. A word that does not stand out has only the word
  // after it to show that it is a name.
  if (!word.stands_out()) {
    return is_subject(words, at) ? std::optional(as(EntityType::Person, kLikely)) : std::nullopt;
  }
  if (word.is(kPlaceName) && reads_as_place(words, at)) return as(EntityType::Location, kLikely);
  if (word.is(kPersonName)) return as(EntityType::Person, free_standing ? kLikely : kPossible);
  if (word.is(Trait::Common) || has_noun_ending(word)) return std::nullopt;
  if (reads_as_person(words, at, at + 1)) return as(EntityType::Person, kLikely);
  // In "sued X" the small-letter word before makes kLikely of an otherwise unexplained capital;
  // "of X" and "the X" give kPossible.
  const bool in_prose = words[at - 1].shape == Shape::Lower && words[at - 1].key != "of";
  return as(EntityType::Org, free_standing && in_prose ? kLikely : kPossible);
}

}

// Finds a name that starts at `at` and holds a distinctive or namelike word, extends it to the
// right, and judges the whole by its context and the lists.
std::optional<Match> unknown_words(const Words& words, Position at) {
  const auto second = next_part(words, at);

  // An ordinary word may open the name only if the next part is distinctive, and a particle only
  // if the next part is namelike.
  const bool leads =
      is_name_part(words[at]) && may_join(words[at]) && second && is_distinctive(words[*second]);
  const bool particle =
      is_name_part(words[at]) && words[at].is(Trait::Particle) && second && is_namelike(words[*second]);
  if (!is_distinctive(words[at]) && !leads && !particle) return std::nullopt;

  Position last = at;
  // A possessive word is still taken in but ends the name, since what follows it is the thing
  // owned.
  while (last - at < kMaxNameWords && !words[last].possessive) {
    const auto next = next_part(words, last);
    if (!next) break;
    const Word& word = words[*next];

    if (!may_join(word) && word.shape != Shape::Initials) break;
    last = *next;
  }
  if (last == at) return single_word(words, at);

  // `last` is the name's final word, while a Match ends one past it.
  const Position end = last + 1;
  const bool listed = any_word(words, at, end, [](const Word& word) { return word.is(kPersonName); });
  if (reads_as_person(words, at, end)) return Match{at, end, EntityType::Person, kSure};
  if (!listed && reads_as_place(words, at)) return Match{at, end, EntityType::Location, kLikely};
  // With no listed word, a first and last word of the same shape suggest a person; "Capitalised
  // CAPITALS" gives an organisation, and so does a determiner before the name, even with a listed
  // word.
  const bool person = (listed || words[at].shape == words[last].shape) && !follows_determiner(words, at);
  return Match{at, end, person ? EntityType::Person : EntityType::Org, kProbable};
}

std::optional<Match> ordinary_words(const Words& words, Position at) {
  const Position end = run_end(words, at);
  if (end == at) return std::nullopt;
  // The tail of a run is not judged again as a name of its own. It may start afresh after a
  // sentence's first word, a possessive, a rank or a calendar word, as these need not belong to
  // the name.
  const bool continues_a_run = words[at].gap == Gap::Space && is_name_part(words[at - 1]) &&
                               !words[at - 1].opens_sentence && !words[at - 1].possessive &&
                               !words[at - 1].is({Trait::Rank, Trait::Calendar});
  if (continues_a_run) return std::nullopt;
  if (end == at + 1 || words[at].possessive) return ordinary_word(words, at);
  // A brand or a namelike large place at the head of a run is judged alone, without the words
  // after it.
  if (words[at].is(Trait::Brand) || (words[at].is(Trait::MajorPlace) && is_namelike(words[at]))) {
    return ordinary_word(words, at);
  }

  const auto is_generic = [](const Word& word) { return word.is(kGeneric) || is_namelike(word); };
  // Exactly two words, the first Capitalised and neither generic nor one that goes before a
  // person, can pass as a full name, and then only with a listed surname second.
  const bool signs = words[at].shape == Shape::Capitalised && end == at + 2 &&
                     !words[at].is({kGeneric, Trait::BeforePerson}) && reads_as_person(words, at, end);
  if (signs && words[at + 1].is(Trait::Surname)) return Match{at, end, EntityType::Person, kLikely};
  // What is left is a weak guess at an organisation, given up if the first word does not stand out
  // or if a word of the run is generic or namelike.
  if (!words[at].stands_out() || any_word(words, at, end, is_generic)) return std::nullopt;
  return Match{at, end, EntityType::Org, kPossible};
}

}
