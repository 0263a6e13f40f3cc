#include "values/word_lists.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "base/text.h"
#include "lexicon/word_set.h"

namespace quelmor::service::values {

std::string alternation_of(std::string_view list, Entries entries) {
  const bool endings = entries == Entries::Endings;
  std::vector<std::string> alternatives;
  for (const std::string_view entry : dict::entries_of(list)) {
    if (entry.starts_with('-') != endings) continue;
    std::string phrase;
    for (const std::string_view word : text::words(endings ? entry.substr(1) : entry)) {
      phrase += text::concat(phrase.empty() ? "" : R"([ \t]+)", R"(\Q)", word, R"(\E)");
    }
    alternatives.push_back(std::move(phrase));
  }
  std::ranges::sort(alternatives, std::greater{}, &std::string::size);
  return text::join(alternatives, "|");
}

}
