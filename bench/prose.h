// Made-up words for the benchmarks' documents and questions.
#pragma once

#include <cmath>
#include <random>
#include <string>

#include "base/text.h"
#include "dict/hostile_texts.h"

namespace quelmor::bench {

// Made-up prose in which, as in real prose, a few words are in every passage and most are rare.
class MadeUpProse {
 public:
  explicit MadeUpProse(std::mt19937& random) : random_(random) {}

  std::string word() {
    constexpr double kVocabulary = 30'000;
    const double rank = std::pow(kVocabulary, std::uniform_real_distribution<>()(random_));
    return text::lower(dict::made_up_word(static_cast<size_t>(rank)));
  }

  std::string words(size_t count) {
    std::string phrase = word();
    while (--count > 0) phrase += " " + word();
    return phrase;
  }

 private:
  std::mt19937& random_;
};

}
