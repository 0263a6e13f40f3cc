#include "names/joined_finder.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "base/utf8.h"
#include "lexicon/languages.h"

namespace quelmor::sidecar {
namespace {

// A word of this many letters or fewer ("de", "El", "Sra") is a name only where the model says so.
constexpr size_t kMostLettersOfSmallWord = 3;

bool overlaps(const Guess& a, const Guess& b) {
  return a.start < b.end && b.start < a.end;
}

// What the rules' vocabulary knows as no name on its own: "Court" and "Government" alone are the court
// and the government of the text.
constexpr Traits kNoNameAlone{Trait::Function, Trait::Determiner, Trait::Modal,      Trait::Calendar,
                              Trait::Document, Trait::Jargon,     Trait::Institution};

// The text before the word holds nothing but space since the last end of a sentence or line, or the start.
bool opens_sentence(std::string_view text, size_t start) {
  for (size_t at = start; at > 0;) {
    const text::Char c = text::char_before(text, at);
    if (c.value == '\n') return true;
    if (!text::is_space(c.value)) return text::one_of<'.', '!', '?', ':', ';'>(c.value);
    at = c.start;
  }
  return true;
}

// "DEMANDA DE JUICIO VERBAL contra Reformas Turia Levante, S.L.", "Koch GmbH gegen Müller AG": two parties
// that a model read as one name are two, split at the small word between them, which no name holds.
std::vector<Guess> split_at_parties(std::string_view text, const std::vector<Guess>& guesses) {
  std::vector<Guess> split;
  for (Guess guess : guesses) {
    const std::string_view written = text.substr(guess.start, guess.end - guess.start);
    for (const std::string_view word : text::words(written, [](char32_t c) { return !text::is_letter(c); })) {
      if (!text::all_chars(word, text::is_lower) || !lexicon::languages::is_party_word(word)) continue;
      const size_t at = text::offset_in(text, word);
      const std::string_view before = text::trim_end(text.substr(guess.start, at - guess.start));
      if (!before.empty())
        split.push_back({guess.start, guess.start + before.size(), guess.type, guess.score});
      guess.start = at + word.size();
      while (guess.start < guess.end && !text::is_alnum(text::char_at(text, guess.start).value))
        guess.start = text::char_at(text, guess.start).end;
    }
    if (guess.start < guess.end) split.push_back(guess);
  }
  return split;
}

// "hey greg, can you help? his name is peter walsh": no word but those that begin a sentence, and "I", is
// written with a capital.
bool typed_in_small_letters(std::string_view text) {
  const auto words =
      text::words(text, [](char32_t c) { return text::is_space(c) || c == ',' || c == '(' || c == ')'; });
  return std::ranges::none_of(words, [&](std::string_view word) {
    // A code is written in capitals in any message: "VRDLCU82H15L219E", "SW1A".
    if (!text::any_char(word, text::is_upper) || text::any_char(word, text::is_ascii_digit)) return false;
    const size_t at = text::offset_in(text, word);
    const std::string_view before = text::trim_end(text.substr(0, at));
    const bool opens = before.empty() || text::ends_with(before, text::one_of<'.', '!', '?', '\n', ':'>);
    return !opens && word != "I" && !word.starts_with("I'");
  });
}

// The guess begins with an honorific, or follows one: "Frau Vogelsang" is a person, whatever a model of
// another language makes of her.
bool is_titled(std::string_view text, const Guess& guess, const Lexicon& lexicon) {
  const auto inside = text::words(text.substr(guess.start, guess.end - guess.start),
                                  [](char32_t c) { return !text::is_letter(c) && c != '.'; });
  return (!inside.empty() && lexicon.is_honorific(inside.front())) ||
         lexicon.is_honorific(word_before(text, guess.start));
}

// A name goes on through a hyphen to a capital: a model that reads "Brouwer-Smit" as three words may end
// it at "Brouwer", or at the hyphen ("Groupama Rhône-" of "Groupama Rhône-Alpes").
size_t through_hyphens(std::string_view text, size_t end) {
  if (end > 0 && end < text.size() && text[end - 1] == '-' && text::is_upper(text::char_at(text, end).value))
    --end;
  while (end + 1 < text.size() && text[end] == '-' && text::is_upper(text::char_at(text, end + 1).value)) {
    size_t after = end + 1;
    while (after < text.size() && text::is_letter(text::char_at(text, after).value))
      after = text::char_at(text, after).end;
    end = after;
  }
  return end;
}

// And back through a hyphen to a word with a capital: a model may read "B-AG" as "AG".
size_t back_through_hyphens(std::string_view text, size_t start) {
  while (start >= 2 && text[start - 1] == '-' && text::is_letter(text::char_before(text, start - 1).value)) {
    size_t before = start - 1;
    while (before > 0 && text::is_letter(text::char_before(text, before).value))
      before = text::char_before(text, before).start;
    if (!text::is_upper(text::char_at(text, before).value)) break;
    start = before;
  }
  return start;
}

}

// Whether the rules' guess stands for the model's guesses that it overlaps: they lie within it, and are
// firms where it is one; or it is a firm that ends in its legal form, or a person after an honorific, and the
// model cut it in parts, whatever it took them for ("Vinhos da Encosta, Lda." read as "da Vinhos" and
// "Encosta, Lda", "Mme Bérénice Lachaud" as two people), or a person from a first name ("Víctor de la
// Serna" as "Víctor" and a firm "Serna"). A small word before the rules' guess may be in
// the model's ("mandatário da Vinhos").
bool JoinedFinder::knows_better(std::string_view text, const Guess& rule, const std::vector<Guess>& by_model,
                                const std::vector<size_t>& shared) const {
  const auto words = text::words(text.substr(rule.start, rule.end - rule.start),
                                 [](char32_t c) { return !text::is_letter(c); });
  // The legal form as written, with its full stops: "B.V." of "Incassobureau Van der Meulen B.V.".
  const auto tokens = text::words(text.substr(rule.start, rule.end - rule.start));
  const bool whole_firm = (rule.type == EntityType::Org && !tokens.empty() &&
                           rules_.lexicon().traits(key_of(tokens.back())).any_of(Trait::LegalForm)) ||
                          joined_to_legal_form(text.substr(rule.start, rule.end - rule.start));
  // A model's guess that runs on past a firm's legal form into the sentence's words in small letters ("B-AG"
  // read as "der B-" and "AG die Zahlung") ends with the form.
  const auto runs_on_into_sentence = [&](const Guess& guess) {
    return text::starts_with(text::trim_start(text.substr(rule.end, guess.end - rule.end)), text::is_lower);
  };
  const auto within = [&](const Guess& guess) {
    if (guess.end > rule.end && !(whole_firm && runs_on_into_sentence(guess))) return false;
    if (guess.start >= rule.start) return true;
    const std::string_view before = text::trim(text.substr(guess.start, rule.start - guess.start));
    return lexicon::languages::is_function_word(before) || rules_.lexicon().is_honorific(before);
  };
  // A person the rules read from a first name ("Víctor de la Serna"), or after an honorific.
  const bool titled =
      rule.type == EntityType::Person &&
      (is_titled(text, rule, rules_.lexicon()) ||
       (!words.empty() && rules_.lexicon().traits(key_of(words.front())).any_of(Trait::GivenName)));
  // "Leo Pardon van de NMBS": a firm's abbreviation that the model reads after a person is none of the
  // person's name, though the rules ran on through the small words to it. Where the whole name is in
  // capitals ("MARIANA COSTA RIBEIRO"), capitals tell no abbreviation.
  const bool rule_in_capitals =
      !text::any_char(text.substr(rule.start, rule.end - rule.start), text::is_lower);
  const auto abbreviation = [&](const Guess& guess) {
    const std::string_view written = text.substr(guess.start, guess.end - guess.start);
    return !rule_in_capitals && guess.type != EntityType::Person &&
           text::count_chars(written, text::is_upper) >= 2 && !text::any_char(written, text::is_lower);
  };
  return std::ranges::all_of(shared, [&](size_t i) {
    const Guess& guess = by_model[i];
    if (whole_firm) return within(guess);
    if (titled) return within(guess) && shared.size() > 1 && !abbreviation(guess);
    return rule.type == EntityType::Org && guess.type == EntityType::Org && rule.start <= guess.start &&
           guess.end <= rule.end;
  });
}

JoinedFinder::JoinedFinder(const RuleFinder& rules, const ModelReader& model)
    : rules_(rules), model_(model) {}

// Of one word: whether it is a name only where the model says so (small), never alone (lone_words.h),
// or only where both say so (known to the rules' vocabulary as no name alone).
JoinedFinder::Weakness JoinedFinder::weakness_of(std::string_view word) const {
  const std::string key = key_of(word);
  if (lone_word(word)) return Weakness::Listed;
  if (rules_.lexicon().traits(key).any_of(kNoNameAlone)) return Weakness::Known;
  if (text::count_chars(key, text::is_letter) <= kMostLettersOfSmallWord) return Weakness::Small;
  return Weakness::None;
}

// Each word weak, and one of them listed, or known where only one of the two guessed it.
bool JoinedFinder::is_no_name(std::string_view text, const Guess& guess, bool both) const {
  bool listed = false;
  for (const auto word : text::words(text.substr(guess.start, guess.end - guess.start),
                                     [](char32_t c) { return !text::is_letter(c); })) {
    const Weakness weakness = weakness_of(word);
    if (weakness == Weakness::None) return false;
    listed = listed || weakness == Weakness::Listed || (weakness == Weakness::Known && !both);
  }
  return listed;
}

// A name neither begins nor ends with a number, a greeting, a form label or a word in lower case ("Bank am
// Montag") but for a particle at its start; the months and days of the lists are cut only from its end,
// since some are given names ("Mai Nguyen").
std::optional<Guess> JoinedFinder::trimmed(std::string_view text, Guess guess) const {
  // "Patient: Gloria Mendez-Whitaker   MRN: 00418833": a tab or a run of spaces parts the columns of a line,
  // and no name runs across it.
  const std::string_view written = text.substr(guess.start, guess.end - guess.start);
  if (const size_t gap = std::min(written.find("  "), written.find('\t')); gap != std::string_view::npos)
    guess.end = guess.start + gap;
  const auto is_edge = [&](std::string_view word, bool at_end) {
    if (!text::any_char(word, text::is_letter)) return true;  // a score after a team, a date after a firm
    if (!text::any_char(word, text::is_upper)) {
      return at_end || guess.type != EntityType::Person ||
             !rules_.lexicon().traits(key_of(word)).any_of(Trait::Particle);  // "van Iersel"
    }
    switch (lone_word(word).value_or(LoneWord::Function)) {
      case LoneWord::Function:             // "El Barcelona", "Van Gogh"
      case LoneWord::Title:                // "Dr. Anna Berg"
      case LoneWord::Legal: return false;  // "Tribunal Supremo"
      case LoneWord::Calendar: return at_end;
      default: return true;
    }
  };
  const auto words = text::words(text.substr(guess.start, guess.end - guess.start),
                                 [](char32_t c) { return !text::is_alnum(c); });
  size_t first = 0, last = words.size();
  while (first < last && is_edge(words[first], false)) ++first;
  while (last > first && is_edge(words[last - 1], true)) --last;
  if (first == last) return std::nullopt;
  // A letter alone may be a person's initial ("der Kläger K"), but names no firm or place: "P. IVA", "C.F.".
  if (last - first == 1 && guess.type != EntityType::Person &&
      text::count_chars(words[first], text::is_letter) == 1)
    return std::nullopt;
  // One word in lower case is no name in a language that writes names with capitals, nor is a verb with
  // the capital of a courteous pronoun at its end ("comunicarLe", "ringraziarLa"; "eBay" keeps its).
  if (last - first == 1 && !text::any_char(words[first], text::is_upper)) return std::nullopt;
  if (last - first == 1 && text::starts_with(words[first], text::is_lower)) {
    constexpr size_t kFewestSmallLettersBeforePronoun = 4;
    const std::u32string letters = text::to_utf32(words[first]);
    const auto capital = std::ranges::find_if(letters, [](char32_t c) { return text::is_upper(c); });
    if (static_cast<size_t>(capital - letters.begin()) >= kFewestSmallLettersBeforePronoun)
      return std::nullopt;
  }
  // A model's guess may begin with the full stop of an honorific that it left out ("Sr. João Silva").
  guess.start = text::offset_in(text, words[first]);
  if (last < words.size()) guess.end = text::offset_in(text, words[last - 1]) + words[last - 1].size();
  return guess;
}

// In a language that writes every noun with a capital, one capitalised word says nothing by itself: alone,
// the rules' guess of it needs the model's.
// "B-AG", "X-EWIV": a word joined to a legal form names a firm, as a court that hides its name writes one.
bool JoinedFinder::joined_to_legal_form(std::string_view written) const {
  const size_t hyphen = written.rfind('-');
  if (hyphen == std::string_view::npos || hyphen == 0 || text::any_char(written, text::is_space))
    return false;
  const std::string_view form = written.substr(hyphen + 1);
  return text::starts_with(form, text::is_upper) &&
         rules_.lexicon().traits(key_of(form)).any_of(Trait::LegalForm);
}

bool JoinedFinder::is_weak_alone(std::string_view text, const Guess& guess, bool nouns_capitalised) const {
  const std::string_view written = text.substr(guess.start, guess.end - guess.start);
  if (text::any_char(written, text::is_space)) return is_no_name(text, guess, false);
  if (joined_to_legal_form(written)) return false;
  return nouns_capitalised || weakness_of(written) != Weakness::None ||
         !text::any_char(written, text::is_upper) || opens_sentence(text, guess.start);
}

std::vector<Guess> JoinedFinder::find(std::string_view text) const {
  const std::vector<Guess> by_rules = rules_.find(text);
  ModelReading reading;
  try {
    reading = model_.read(text);
  } catch (const AppError&) {
    return by_rules;  // a model that failed has no vote
  }
  const std::vector<Guess> by_model = split_at_parties(text, reading.guesses);
  const auto language = lexicon::languages::language_of(text);
  const bool nouns_capitalised = language && lexicon::languages::capitalises_nouns(*language);
  std::vector<Guess> joined;
  std::vector<bool> model_taken(by_model.size());
  const auto from_legal_form = [&](const Guess& guess) {
    const auto words = text::words(text.substr(guess.start, guess.end - guess.start));
    return !words.empty() && rules_.lexicon().traits(key_of(words.back())).any_of(Trait::LegalForm);
  };
  const auto from_given_name = [&](const Guess& guess) {
    const auto words = text::words(text.substr(guess.start, guess.end - guess.start),
                                   [](char32_t c) { return !text::is_letter(c); });
    const Lexicon& lexicon = rules_.lexicon();
    return words.size() > 1 && lexicon.traits(key_of(words.front())).any_of(Trait::GivenName) &&
           !lexicon.traits(key_of(words.back())).any_of(Trait::LegalForm);
  };
  for (const Guess& rule : by_rules) {
    if (rule.end > reading.read_to) {
      joined.push_back(rule);
      continue;
    }
    std::vector<size_t> shared;
    for (size_t i = 0; i < by_model.size(); ++i) {
      if (overlaps(rule, by_model[i])) shared.push_back(i);
    }
    if (shared.empty()) {
      if (!is_weak_alone(text, rule, nouns_capitalised)) joined.push_back(rule);
      continue;
    }
    const bool rules_know_better = knows_better(text, rule, by_model, shared);
    if (rules_know_better) {
      float score = rule.score;
      for (const size_t i : shared) score = std::max(score, by_model[i].score), model_taken[i] = true;
      if (!is_no_name(text, rule, true)) joined.push_back({rule.start, rule.end, rule.type, score});
      continue;
    }
    for (const size_t i : shared) {
      if (model_taken[i]) continue;
      model_taken[i] = true;
      if (is_no_name(text, by_model[i], true)) continue;
      // A person after an honorific, or the same words that the rules read from a first name ("Reto
      // Brunner", which a model of another language may take for a firm).
      const bool same_words = by_model[i].start == rule.start && by_model[i].end == rule.end;
      const bool person = (rule.type == EntityType::Person && (is_titled(text, rule, rules_.lexicon()) ||
                                                               (same_words && from_given_name(rule)))) ||
                          (is_titled(text, by_model[i], rules_.lexicon()) && !from_legal_form(by_model[i]));
      joined.push_back({by_model[i].start, by_model[i].end, person ? EntityType::Person : by_model[i].type,
                        std::max(by_model[i].score, rule.score)});
    }
  }
  for (size_t i = 0; i < by_model.size(); ++i) {
    if (!model_taken[i] && !is_no_name(text, by_model[i], false)) joined.push_back(by_model[i]);
  }
  // What is left of a guess once its edges are cut may be no name either: "Acórdão atacado" is "Acórdão".
  std::vector<Guess> whole;
  for (const Guess& guess : joined) {
    auto trimmed_guess = trimmed(text, guess);
    if (!trimmed_guess || (guess.end <= reading.read_to && is_no_name(text, *trimmed_guess, true))) continue;
    trimmed_guess->start = back_through_hyphens(text, trimmed_guess->start);
    trimmed_guess->end = through_hyphens(text, trimmed_guess->end);
    if (joined_to_legal_form(text.substr(trimmed_guess->start, trimmed_guess->end - trimmed_guess->start))) {
      trimmed_guess->type = EntityType::Org;
    } else if (is_titled(text, *trimmed_guess, rules_.lexicon()) && !from_legal_form(*trimmed_guess)) {
      // "Gentile Avvocato Rinaldi": a name after an honorific is a person's, whatever was taken for it.
      trimmed_guess->type = EntityType::Person;
    }
    whole.push_back(*trimmed_guess);
  }
  joined = std::move(whole);
  std::ranges::sort(joined, {}, &Guess::start);
  // Where two still overlap, the earlier stands.
  std::vector<Guess> kept;
  for (const Guess& guess : joined) {
    if (kept.empty() || guess.start >= kept.back().end) kept.push_back(guess);
  }
  kept = without_common_nouns(text, std::move(kept), rules_.lexicon(), rules_.spelling());
  if (!typed_in_small_letters(text)) return kept;
  // "his name is peter walsh": a name that the rules read in a text typed in small letters, which capitals
  // cannot tell and a model taught on written text does not read, stands where nothing else was found, but
  // for words that the language uses as its own ("mio commercialista").
  const std::string dictionary =
      language ? lexicon::languages::spelling_of(*language).value_or("en_US") : std::string("en_US");
  const auto words_of_language = [&](std::string_view written) {
    return std::ranges::all_of(
        text::words(written, [](char32_t c) { return !text::is_letter(c); }),
        [&](std::string_view word) { return rules_.spelling().knows(dictionary, word); });
  };
  for (const Guess& rule : by_rules) {
    const std::string_view written = text.substr(rule.start, rule.end - rule.start);
    // A first name and a surname at least, of no small word: one word alone is as often a word of the
    // message ("moro", "madrid").
    const auto words = text::words(written, [](char32_t c) { return !text::is_letter(c); });
    const bool in_small_letters = !text::any_char(written, text::is_upper) && words.size() >= 2 &&
                                  std::ranges::none_of(words, lexicon::languages::is_function_word);
    if (in_small_letters && rule.type == EntityType::Person && rule.end <= reading.read_to &&
        !words_of_language(written) &&
        std::ranges::none_of(kept, [&](const Guess& guess) { return overlaps(rule, guess); }))
      kept.push_back(rule);
  }
  std::ranges::sort(kept, {}, &Guess::start);
  return kept;
}

}
