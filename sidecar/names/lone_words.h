// The words of data/lone_words.txt, in every language of the service, and the small words of the lexicon's
// files of each language (lexicon/languages.h): no name on their own, nor at the edge of one.
#pragma once

#include <boost/unordered/unordered_flat_map.hpp>

#include <optional>
#include <string>

namespace quelmor::service {

class LoneWords {
 public:
  enum class Section { Function, Greeting, Calendar, FormLabel, Legal };

  LoneWords();

  // The section of a key (key_of in lexicon.h), if any.
  std::optional<Section> section_of(const std::string& key) const;

 private:
  boost::unordered_flat_map<std::string, Section> sections_;
};

}
