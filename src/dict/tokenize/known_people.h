// Which of the dictionary's people a written name can denote. They are filed under the words of their names,
// and full names also under their first middle name, so a question only ever looks at namesakes who may
// agree.
#pragma once

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dict/key_index.h"
#include "dict/names/agreement.h"
#include "dict/tokenize/entry.h"

namespace quelmor::dict::tokenize {

// An entry must neither move nor change between `add` and `remove`.
class KnownPeople {
 public:
  struct Merge {
    const Entity* partial;
    const Entity* full;
  };

  void add(const Entry& entry);
  void remove(const Entry& entry);

  // True when the entry is one of these people and the name cannot denote them.
  bool rules_out(const Entry& entry, const names::NameKeys& name) const;

  // Up to `most` of the people whom a name fits without being their value, oldest first.
  std::vector<const Entity*> candidates(std::string_view written, size_t most) const;

  // The partial names, oldest first, that fit exactly one full name and are not kept apart. Only those are
  // looked at that share a word with someone added or removed since the last call.
  std::vector<Merge> take_merges();

 private:
  struct Person {
    const Entry* entry;
    names::NameKeys name;
    bool sure;
    std::string value_key;
    std::vector<std::string> word_keys;  // what the person is filed under
    std::vector<names::NameKeys> forms;  // those with a last name
  };
  struct Filed {
    const Entry* entry;
    const Person* person;
  };
  using Shelves = KeyMap<std::vector<Filed>>;

  static bool fits(const names::NameKeys& name, const Person& person);
  static void collect(const Shelves& shelves, const std::vector<std::string>& keys, size_t most,
                      std::vector<const Person*>& found, auto wanted);
  static void collect(std::span<const Filed> shelf, size_t most, std::vector<const Person*>& found,
                      auto wanted);
  // Those filed under a first and last name whose first middle name may agree with the name's.
  std::vector<Filed> full_names_agreeing(const std::string& full, const names::NameKeys& name) const;
  void each_shelf(const Person& person, auto visit);

  std::unordered_map<const Entry*, Person> people_;
  Shelves full_by_name_;
  Shelves full_by_middle_;  // the same, parted by the first middle name
  Shelves full_by_word_;
  Shelves partial_by_word_;
  std::set<std::string> changed_words_;
};

}
