// The rules of the built-in name finder. Each tells whether a name of its kind begins at a word.
#pragma once

#include <optional>

#include "names/words.h"
#include "server/engines.h"

namespace quelmor::sidecar::rules {

struct Match {
  Position first;  // after the word asked about when that is a title, before it in "5th Chamber"
  Position end;
  EntityType type;
  float score;
};

using Rule = std::optional<Match>(const Words& words, Position at);

Rule titled_person;       // Dr Okafor
Rule ranked_person;       // Judge Okafor
Rule office_holder;       // Sergeant Gamble
Rule full_name;           // Ada Okafor, A. Okafor
Rule pseudonym;           // K, W.K., as the subject of "told" or "said"
Rule uncapitalised_name;  // ada okafor, in a hasty question
Rule company;             // Blue Harbor Ltd
Rule form_first;          // OOO Romashka, TOV «Svitanok»
Rule partnership;         // Davis, Reynolds and Williamson
Rule institution;         // Leeds Crown Court, Ministry of Defence
Rule described_firm;      // Blue Harbor, a Delaware corporation
Rule headed_place;        // Baker Street, Lake Van
Rule listed_place;        // San Luis Obispo
Rule unknown_words;       // Okafor, Zentrix: capitalised and not English
Rule ordinary_words;      // Baker, Apple: English, but capitalised without cause

// Scores beside the three thresholds of finder.h. The core discounts a value that averages less
// than 0.7 and is guessed in few of its mentions.
inline constexpr float kCertain = 0.95F;
inline constexpr float kProbable = 0.72F;

// No name is longer, which also keeps the work linear on a page of capitals.
inline constexpr Position kMaxNameWords = 10;

// No name has more small words in a row: "van der", "de la".
inline constexpr Position kMaxParticles = 2;

// Words that say what a thing is, not which one.
inline constexpr Traits kGeneric{Trait::Function,  Trait::Calendar,    Trait::Honorific, Trait::Rank,
                                 Trait::LegalForm, Trait::Institution, Trait::Business,  Trait::PlaceHead,
                                 Trait::Document,  Trait::Nationality, Trait::Jargon,    Trait::NameSuffix};

// Capitalised, and not one of the words that no name holds.
bool is_name_part(const Word& word);

// A name part that is neither English nor generic.
bool is_distinctive(const Word& word);

// A name part that is distinctive, or listed as a name and not among the most common words.
bool is_namelike(const Word& word);

// The position just past the unbroken name parts from `at`, with the particles and ampersands
// between them.
Position run_end(const Words& words, Position at);

// The next name part after a space or particles, as "Berg" in "Anna van der Berg".
std::optional<Position> next_part(const Words& words, Position after);

// A small word that opens or joins a surname, as "van", "de" and "De" in "van der Berg" and "De Bonis".
bool is_surname_particle(const Word& word);

// Where a firm's name that begins at `first` really begins: "van Dam Groep" and "de Wit BV" hold the
// particles of their surnames, unless the words before are of the particle's own language, where it may
// be a mere "of".
Position with_particles(const Words& words, Position first);

// Whether a word from `first` up to `end` passes the test.
bool any_word(const Words& words, Position first, Position end, bool (*test)(const Word&));

// An English word capitalised only for opening a sentence, as "Contact" in "Contact Zentrix Ltd".
bool is_mere_opener(const Words& words, Position at);

bool follows_determiner(const Words& words, Position at);

// Whether the words around suggest a person: "Dear …", "… said".
bool reads_as_person(const Words& words, Position first, Position end);

// Whether the words before suggest a place: "in …", "Leeds, …".
bool reads_as_place(const Words& words, Position first);

// "Co. Limerick", "Co Durham": before a place, "Co." is short for County, not for Company.
bool abbreviates_county(const Words& words, Position at);

// A word for what a person does, as the last word of a job's title: "Consultant", "Technician".
bool names_a_role(const Word& word);

}
