// What a text or a document says about its own words, in whose light the service's guesses are judged.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace quelmor::dict::filters {

// The generic terms that a text defines in quotation marks, such as the "Effective Date", in lower case.
class DefinedTerms {
 public:
  void insert(std::string_view lowered_term);
  void merge(DefinedTerms other);

  bool contains(std::string_view lowered_term) const { return terms_.contains(lowered_term); }

  // One of the words of one of the terms.
  bool has_word(std::string_view lowered_word) const { return words_.contains(lowered_word); }

 private:
  std::set<std::string, std::less<>> terms_;
  std::set<std::string, std::less<>> words_;
};

struct DetectContext {
  DefinedTerms defined;        // of a document: those of all its passages, merged
  std::set<std::string> weak;  // matching keys, from share::weak_values
};

// Quoted terms that are, or stand for, the name of a person or a company are left out.
DefinedTerms defined_terms(std::string_view text);

}
