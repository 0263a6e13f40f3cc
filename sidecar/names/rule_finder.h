// The built-in name finder. It needs no model: it works from titles, capitals, head words such as
// "Bank", the words around a name, and lists of names and places. It leans to recall, since the
// core drops the roles and defined terms that it mistakes for names.
#pragma once

#include "names/common_nouns.h"
#include "names/lexicon.h"
#include "server/engines.h"

namespace quelmor::sidecar {

class RuleFinder final : public NameFinder {
 public:
  std::string name() const override { return "rules"; }
  std::vector<Guess> find(std::string_view text) const override;

  // What the rules know of words, for the other finders of the service.
  const Lexicon& lexicon() const { return lexicon_; }
  const Spelling& spelling() const { return spelling_; }

 private:
  Lexicon lexicon_;
  Spelling spelling_;
};

}
