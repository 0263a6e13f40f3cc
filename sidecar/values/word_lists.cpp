#include "values/word_lists.h"

#include <map>
#include <vector>

#include "base/text.h"
#include "base/utf8.h"
#include "lexicon/word_set.h"

namespace quelmor::sidecar::values {
namespace {

// The entries of a list, character by character, so that the pattern tries each character once where
// entries share their beginnings: with hundreds of street words, a flat alternation tried them all at every
// word of a text.
struct Trie {
  static constexpr std::string_view kBlanks = " ";  // the blanks between the words of a phrase

  std::map<std::string, Trie, std::less<>> next;  // by a character, or kBlanks
  bool ends = false;

  void add(std::string_view entry) {
    Trie* node = this;
    for (const std::string_view word : text::words(entry)) {
      if (node != this) node = &node->next[std::string(kBlanks)];
      for (const text::Char c : text::Chars(word))
        node = &node->next[std::string(word.substr(c.start, c.end - c.start))];
    }
    node->ends = true;
  }

  // An entry that goes on is tried before one that ends here, so that "zip code" is not cut short at "zip".
  std::string pattern() const {
    std::vector<std::string> alternatives;
    for (const auto& [unit, node] : next) alternatives.push_back(text::concat(literal(unit), node.pattern()));
    if (alternatives.empty()) return {};
    if (ends) alternatives.emplace_back();
    return alternatives.size() == 1 ? alternatives.front()
                                    : text::concat("(?:", text::join(alternatives, "|"), ")");
  }

  static std::string literal(std::string_view unit) {
    if (unit == kBlanks) return R"([ \t]+)";
    const bool plain = unit.size() > 1 || text::is_ascii_alnum(unit.front());
    return plain ? std::string(unit) : text::concat("\\", unit);
  }
};

}

std::string alternation_of(std::string_view list, Entries entries) {
  const bool endings = entries == Entries::Endings;
  Trie trie;
  for (const std::string_view entry : lexicon::entries_of(list)) {
    if (entry.starts_with('-') == endings) trie.add(endings ? entry.substr(1) : entry);
  }
  return trie.pattern();
}

}
