// Rules and model joined in one engine, where a model is present. The rules know forms of names that the
// model misses (titles, legal forms, names in lists); the model knows which capitalised words are names.
// So they vote:
// - a guess of the rules that no guess of the model overlaps is dropped when it is one word and that word
//   is small (three letters or fewer), in lower case, a function word, a greeting, a day, a month, a form
//   label, a word of the law (lone_words.h), or opens a sentence;
// - a guess made only of such small words and the words of lone_words.h, one of them at least, is no
//   name, whoever made it: a model of one language takes another's greetings and form labels for names
//   ("Betreff", "Damen und Herren"); nor is one of words that the rules' vocabulary knows as no name alone
//   ("May", "Will"), unless both made it;
// - overlapping guesses become one: the model's span and type, except where the rules saw an organisation
//   that holds the model's whole guess of one (its legal form, its head word), whose span is the rules':
//   for people the model's span is the better ("Herrn Tobias Richter"), and the rules' type where an
//   honorific makes a person ("Frau Vogelsang");
// - the model's guesses that the rules lack are added;
// - no guess begins or ends with a number, a greeting or a form label, nor ends with a day or a month
//   (function words and words of the law may: "El Salvador", "Tribunal Supremo"); none begins with a word
//   in lower case, but for a person's particle ("van Iersel"), nor ends with one; one word in lower case
//   alone is no name, nor is what is left of a guess that only such words made ("Acórdão atacado");
// - in a language that writes its nouns with a capital, what is left must show a name (common_nouns.h).
// Where the model's time ran out, the rest of the text has the rules' guesses alone; where the model
// failed, the whole text has.
#pragma once

#include "names/lone_words.h"
#include "names/model_finder.h"
#include "names/rule_finder.h"

namespace quelmor::sidecar {

class JoinedFinder final : public NameFinder {
 public:
  // Both must outlive the finder; the model is a ModelFinder, or what stands in for one.
  JoinedFinder(const RuleFinder& rules, const ModelReader& model);

  std::string name() const override { return "model+rules"; }
  std::vector<Guess> find(std::string_view text) const override;

 private:
  enum class Weakness { None, Small, Known, Listed };
  Weakness weakness_of(std::string_view word) const;
  bool is_no_name(std::string_view text, const Guess& guess, bool both) const;
  bool joined_to_legal_form(std::string_view written) const;
  bool is_weak_alone(std::string_view text, const Guess& guess, bool nouns_capitalised) const;
  std::optional<Guess> trimmed(std::string_view text, Guess guess) const;
  bool knows_better(std::string_view text, const Guess& rule, const std::vector<Guess>& by_model,
                    const std::vector<size_t>& shared) const;

  const RuleFinder& rules_;
  const ModelReader& model_;
};

}
