

#include <array>

#include "base/lists.h"
#include "names/rules.h"

namespace quelmor::sidecar::rules {
namespace {

Match organisation(Position first, Position end, float score) {
  return {first, end, EntityType::Org, score};
}

// Whether the run at `at` should rather be read from its second word on.
bool starts_too_early(const Words& words, Position at) {
  return is_mere_opener(words, at) || (words[at].is(Trait::Calendar) && !is_name_part(words[at + 1]));
}

bool is_legal_form(const Word& word) {
  if (!word.is(Trait::LegalForm)) return false;
  // "NA" and "SE" end firms, "Na" and "Se" people; "Co", "Oy" and "Bt." are no names.
  constexpr std::array kNoNames{"co", "oy", "bt", "kv"};
  if (word.key.size() == 2 && !lists::contains(kNoNames, word.key))
    return word.shape == Shape::Capitals || word.shape == Shape::Initials;
  // In lower case only "plc" and its like count, not "company" or "limited".
  return word.shape != Shape::Lower || !word.is(Trait::Ordinary) || word.key == "ltd" || word.key == "inc";
}

// "Smith and Sons Ltd" and "Novák és Vincze Zrt." are one name each; "Ann Smith and Zentrix Ltd" are two.
bool joins_by_and(const Words& words, Position first, Position end) {
  return end == first + 1 && words[end].is(Trait::FirmJoiner) && words[end].gap == Gap::Space &&
         words[end + 1].gap == Gap::Space && is_name_part(words[end + 1]) &&
         !words[first].is({Trait::LegalForm, Trait::Institution, Trait::Rank});
}

// The position past "of Defence" or "for the Blind" at `at`; `at` itself when there is none.
Position complement_end(const Words& words, Position at) {
  const std::string& link = words[at].key;
  if (words[at].gap != Gap::Space || (link != "of" && link != "for")) return at;
  const Position first = words[at + 1].key == "the" ? at + 2 : at + 1;
  if (words[first].gap != Gap::Space) return at;
  const Position end = run_end(words, first);
  if (end == first || words[end - 1].is({Trait::Document, Trait::Calendar})) return at;
  if (link == "for" && words[first].is(Trait::GivenName)) return at;

  // "Lands and Surveys" goes on; "Defence and Zentrix" does not.
  if (words[end].key == "and" && words[end].gap == Gap::Space && words[end + 1].gap == Gap::Space) {
    const Position further = run_end(words, end + 1);
    const auto is_other_name = [](const Word& w) { return is_namelike(w) || w.is(Trait::Institution); };
    if (further > end + 1 && !any_word(words, end + 1, further, is_other_name)) return further;
  }
  return end;
}

bool is_ordinal(const Word& word) {
  return word.shape == Shape::Number && word.ends_in({"st", "nd", "rd", "th"});
}

bool is_specific(const Word& word) {
  return is_namelike(word) || word.is(Trait::Brand);
}

// "Professional Services" describes; "Pinnacle Services" names.
bool could_be_coined(const Word& word) {
  return !word.is({Trait::Common, kGeneric}) && !word.ends_in({"ing", "al", "ed", "ion", "ive", "ment"});
}

// "Charlotte Church" is a person, "the Charlotte Church" is not.
bool is_rather_a_person(const Words& words, Position first, Position end) {
  return end == first + 2 && words[first].is(Trait::GivenName) && words[first + 1].is(Trait::Surname) &&
         !follows_determiner(words, first);
}

float score_of(const Words& words, Position first, Position head, Position end) {
  const bool strong = words[head].is(Trait::Institution);
  if (any_word(words, first, end, is_specific)) return kSure;
  // In a line of capitals, any words may happen to stand together.
  if (words[head].shape == Shape::Capitals && !words[first].opens_sentence) return kPossible;
  const bool of_its_members = words[end - 1].is(Trait::Rank) && words[end - 1].key.ends_with('s');
  if (strong) return of_its_members ? kPossible : kProbable;  // "Board of Directors"
  const auto is_national = [](const Word& word) { return word.is(Trait::Nationality); };
  return any_word(words, first, head, could_be_coined) || any_word(words, first, head, is_national)
             ? kLikely
             : kPossible;
}

}

std::optional<Match> company(const Words& words, Position at) {
  Position end = run_end(words, at);
  if (end == at || starts_too_early(words, at)) return std::nullopt;
  if (joins_by_and(words, at, end)) end = run_end(words, end + 1);
  if (words[end - 1].is(Trait::Institution)) end = complement_end(words, end);

  Position form = at + 1;
  while (form < end && !is_legal_form(words[form])) ++form;
  if (abbreviates_county(words, form)) return std::nullopt;
  const bool after_comma = words[form].gap == Gap::Comma && words[form].key != "company";
  if (!is_legal_form(words[form]) || !(words[form].gap == Gap::Space || after_comma)) {
    return std::nullopt;
  }
  Position last = form;
  while (is_legal_form(words[last + 1]) && words[last + 1].gap != Gap::Other &&
         words[last + 1].key != "company") {
    ++last;
  }

  if (any_word(words, at, form, is_specific)) return organisation(at, last + 1, kCertain);
  // "EXPRESSLY LIMITED" and "Holding Company" are no firms.
  if (words[last].key == "company" || (words[last].key == "limited" && words[last + 1].key == "to")) {
    return organisation(at, last + 1, form > at + 1 ? kLikely : kPossible);
  }
  return organisation(at, last + 1, kSure);
}

std::optional<Match> form_first(const Words& words, Position at) {
  constexpr size_t kShortForm = 2;  // "IP Address" is no firm, "ИП Иванов" is
  const Word &form = words[at], &name = words[at + 1];
  if (!form.is(Trait::FormFirst) || form.shape != Shape::Capitals ||
      (name.gap != Gap::Space && name.gap != Gap::Quote) ||
      (form.key.size() <= kShortForm && !form.romanised && !name.romanised && name.gap != Gap::Quote)) {
    return std::nullopt;
  }
  const Position end = run_end(words, at + 1);
  if (end == at + 1) return std::nullopt;
  const bool named = name.gap == Gap::Quote || any_word(words, at + 1, end, is_specific);
  return organisation(at, end, named ? kCertain : kLikely);
}

// A surname that may stand for a partner of a firm, and not the name of a place: "Cizre and Nusaybin".
bool is_partner_name(const Word& word) {
  return word.shape == Shape::Capitalised && is_name_part(word) && !word.is({kGeneric, Trait::FirmTail}) &&
         (is_namelike(word) || word.is(Trait::Surname)) && (word.is(Trait::Surname) || !word.is(kPlaceName));
}

bool is_joiner(const Word& word) {
  return word.gap == Gap::Space && (word.shape == Shape::Ampersand || word.is(Trait::FirmJoiner));
}

// A name that is only a first name, as "Anna" in "Anna and Smith".
bool is_only_given(const Word& word) {
  return word.is(Trait::GivenName) && !word.is(Trait::Surname);
}

// After "van" or "de", a place or a word is a surname: "van Doorn", "de Wit".
bool is_partner_name_at(const Words& words, Position at) {
  const Word& word = words[at];
  const bool after_particle = word.gap == Gap::Space && is_surname_particle(words[at - 1]);
  return is_partner_name(word) || (after_particle && word.shape == Shape::Capitalised && is_name_part(word) &&
                                   !word.is({kGeneric, Trait::FirmTail}));
}

// The end of one partner's name of up to four names with the particles before and between them, as
// "Santiago Alcaraz", "van der Meulen" or "Niño de Cervantes"; `at` when there is none.
Position partner_end(const Words& words, Position at) {
  constexpr Position kLongestPartner = 4;  // "Berríos Girón Carranza Cintrón e Hijos"
  Position end = at;
  for (Position names = 0; names < kLongestPartner; ++names) {
    Position name = end;
    while (name - end < kMaxParticles && is_surname_particle(words[name]) &&
           (name == at || words[name].gap == Gap::Space)) {
      ++name;
    }
    if (!is_partner_name_at(words, name) || (name > at && words[name].gap != Gap::Space)) break;
    end = name + 1;
  }
  return end;
}

// The end of what may close a firm's name at `at`: "e figli", "Asociados", "Group", "S.A.", "és Tsa. Kft.".
Position closing_end(const Words& words, Position at) {
  Position end = at;
  if (is_joiner(words[end]) && words[end + 1].gap == Gap::Space && words[end + 1].is(Trait::FirmTail)) {
    end += 2;
  } else if (words[end].gap == Gap::Space && words[end].has_capital() &&
             words[end].is({Trait::FirmTail, Trait::Business})) {
    ++end;
  }
  while (end - at < kMaxNameWords && words[end].gap == Gap::Space && is_legal_form(words[end])) ++end;
  return end;
}

// "Davis, Reynolds and Williamson", "Hall - Monahan", "Nolan and Sons", "Melo e Associados": the surnames of
// a firm's partners.
std::optional<Match> partnership(const Words& words, Position at) {
  if (words[at - 1].is(Trait::Honorific) || is_mere_opener(words, at) || !is_partner_name_at(words, at)) {
    return std::nullopt;
  }
  Position next = partner_end(words, at);
  Position partners = 1;
  // A firm of a person's full name is written with its tail: "Santiago Alcaraz e Hijos".
  bool only_given = is_only_given(words[at]);
  for (Position further; words[next].gap == Gap::Comma && (further = partner_end(words, next)) > next &&
                         partners < kMaxNameWords;) {
    only_given = only_given || is_only_given(words[next]);
    next = further, ++partners;
  }
  // Partners are joined by a word, or by a dash with spaces around it.
  Position last;
  if (is_joiner(words[next]) && words[next + 1].gap == Gap::Space) {
    last = next + 1;
  } else if (words[next].after_dash) {
    last = next;
  } else {
    return std::nullopt;
  }

  if (words[last].is(Trait::FirmTail)) return organisation(at, closing_end(words, last + 1), kSure);
  const Position end = partner_end(words, last);
  if (end == last || only_given || is_only_given(words[end - 1])) return std::nullopt;
  const Position closed = closing_end(words, end);
  // "Ann Smith and Zentrix Ltd" are a person and a firm, and so may be "Ann Smith and Acme Holdings Ltd";
  // a list of partners before the form is one firm, and so is a family's firm: "Rollo e Medugno e figli".
  const bool family = closed > end && words[is_joiner(words[end]) ? end + 1 : end].is(Trait::FirmTail);
  if (partners < 2 && (is_legal_form(words[end]) || (closed > end && !family))) return std::nullopt;
  // Two surnames alone may be two people; three or more in a row, or a closing word, name a firm.
  return organisation(at, closed, partners >= 2 || closed > end ? kSure : kLikely);
}

std::optional<Match> institution(const Words& words, Position at) {
  Position run = run_end(words, at);
  if (run == at || starts_too_early(words, at)) return std::nullopt;
  if (words[at].is(Trait::Ordinary) && joins_by_and(words, at, run)) run = run_end(words, run + 1);

  Position head = run - 1;
  while (head >= at && !words[head].is({Trait::Institution, Trait::Business})) --head;
  if (head < at) {
    // "Okafor & Hale" has no head word, but little else is written so.
    const auto is_ampersand = [](const Word& word) { return word.shape == Shape::Ampersand; };
    if (!any_word(words, at, run, is_ampersand) || !any_word(words, at, run, is_specific)) {
      return std::nullopt;
    }
    return organisation(at, run, kProbable);
  }

  Position end = head + 1;
  if (head == at && words[head].is(Trait::Institution)) {
    while (end < run && (is_namelike(words[end]) || words[end].is(Trait::Particle))) ++end;
  }
  if (end == run && (head > at || words[head].is(Trait::Institution))) {
    for (Position further; end - at < 2 * kMaxNameWords && (further = complement_end(words, end)) > end;) {
      end = further;
    }
  }
  if (end == at + 1 || is_rather_a_person(words, at, end)) return std::nullopt;
  // "Data Protection Act" names a paper, "Internal Division Technician" someone's job.
  const bool names_a_paper = end < run && words[run - 1].is(Trait::Document);
  const bool names_a_job = end < run && names_a_role(words[run - 1]);
  if ((names_a_paper || names_a_job) && !any_word(words, at, end, is_specific)) return std::nullopt;
  const bool numbered = words[at].gap == Gap::Space && is_ordinal(words[at - 1]);
  return organisation(numbered ? at - 1 : at, end, score_of(words, at, head, end));
}

std::optional<Match> described_firm(const Words& words, Position at) {
  const Position end = run_end(words, at);
  if (end == at || is_mere_opener(words, at) || (end == at + 1 && words[at].is(kGeneric))) {
    return std::nullopt;
  }
  if (words[at].gap == Gap::Space && words[at - 1].shape == Shape::Lower &&
      words.follows(at, Trait::BeforeOrganisation) && !words[at].is(Trait::GivenName)) {
    return organisation(at, end, kProbable);
  }
  if (words[end].gap != Gap::Comma || (words[end].key != "a" && words[end].key != "an")) {
    return std::nullopt;
  }
  constexpr Position kLongestDescription = 5;  // "a New York limited liability company"
  for (Position next = end + 1; next <= end + kLongestDescription; ++next) {
    const Word& word = words[next];
    if (word.gap != Gap::Space || word.is({Trait::Function, Trait::Rank})) break;
    const bool ends_description = words[next + 1].gap != Gap::Space || !words[next + 1].is(Trait::Rank);
    if (word.shape == Shape::Lower && word.is(Trait::LegalForm) && ends_description) {
      return organisation(at, end, kSure);
    }
  }
  return std::nullopt;
}

}
