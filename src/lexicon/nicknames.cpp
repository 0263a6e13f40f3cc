/*
 * Relates first names and nicknames in both directions through one table, read from the embedded
 * list on first use. The table is searched by key: related_to expects one, while the other
 * functions pass their argument through value_key first.
 */
#include "lexicon/nicknames.h"

#include <unordered_map>

#include "base/lists.h"
#include "base/text.h"
#include "lexicon/english.h"
#include "lexicon/keys.h"
#include "lexicon/word_set.h"

namespace quelmor::lexicon::nicknames {
namespace {

using Table = std::unordered_map<std::string_view, std::vector<std::string_view>>;

Table read_table() {
  Table table;
  for (std::string_view line : entries_of(embedded::nicknames_txt())) {
    const auto names = text::words(line);
    // The first word of a line is paired with each of the others, but those are not paired
    // together: "a b c" relates a to b and c, and b only to a. A line must hold at least one word.
    for (std::string_view nickname : std::span(names).subspan(1)) {
      table[names[0]].push_back(nickname);
      table[nickname].push_back(names[0]);
    }
  }
  for (auto& [name, related] : table) std::ranges::sort(related);
  return table;
}

}

std::span<const std::string_view> related_to(std::string_view key) {
  static const Table table = read_table();
  const auto found = table.find(key);
  if (found == table.end()) return {};
  return found->second;
}

bool related(std::string_view a, std::string_view b) {
  return lists::contains(related_to(value_key(a)), value_key(b));
}

bool is_first_name(std::string_view word) {
  const std::string key = value_key(word);
  return !related_to(key).empty() && !english::is_one_ordinary_word(key);
}

std::vector<std::string> searchable_for(std::string_view first_name) {
  std::vector<std::string> searchable;
  for (std::string_view name : related_to(value_key(first_name))) {
    if (!english::is_one_ordinary_word(name)) searchable.emplace_back(name);
  }
  return searchable;
}

}
