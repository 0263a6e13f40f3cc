// Rules and model joined in one engine, where a model is present. The rules know forms of names that the
// model misses (titles, legal forms, names in lists); the model knows which capitalised words are names.
// So they vote:
// - a guess of the rules that no guess of the model overlaps is dropped when it is one word and that word
//   is small (three letters or fewer), a function word, a greeting, a day, a month, a form label
//   (data/lone_words.txt), or opens a sentence;
// - overlapping guesses become one: the model's span and type, except where the rules saw an organisation
//   that holds the model's whole guess (its legal form, its head word), whose span is the rules';
// - the model's guesses that the rules lack are added.
#pragma once

#include <boost/unordered/unordered_flat_set.hpp>

#include "names/model_finder.h"
#include "names/rule_finder.h"

namespace quelmor::service {

class JoinedFinder final : public NameFinder {
 public:
  // Both must outlive the finder; the model is a ModelFinder, or what stands in for one.
  JoinedFinder(const RuleFinder& rules, const NameFinder& model);

  std::string name() const override { return "model+rules"; }
  std::vector<Guess> find(std::string_view text) const override;

 private:
  bool is_weak_alone(std::string_view text, const Guess& guess) const;

  const RuleFinder& rules_;
  const NameFinder& model_;
  boost::unordered_flat_set<std::string> lone_words_;
};

}
