// A workspace's dictionary in the shape that matching needs.
//
// There is one snapshot a workspace. It lives with the connection, so it is gone when the vault locks, and it
// follows the database by reading again only the entries that changed, whoever changed them. Asking for it
// therefore costs next to nothing after the first time, and nobody needs to carry one around.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/changes.h"
#include "dict/key_index.h"
#include "dict/tokenize/known_people.h"
#include "dict/tokenize/name_parts.h"
#include "models/span.h"

namespace quelmor::dict::tokenize {

// Keep the snapshot and the entries it returns no longer than until the dictionary next changes, and never
// beyond the step that holds the connection.
class Snapshot {
 public:
  static Snapshot& current(db::Connection& conn, std::string_view workspace_id);

  // The entry that has an alias with this matching key, or the one which that entry was merged into.
  const Entity* find(std::string_view key) const;

  // The entry that a written name stands for: by its key, by its key without a title, or as its only
  // candidate.
  const Entity* linked(std::string_view written) const;

  // The people and then the companies of whom a written name may be a part or another form.
  std::vector<const Entity*> candidates(std::string_view written, size_t most = SIZE_MAX) const;

  // The aliases, name parts and company codes in a text, as far as the workspace's categories allow them.
  // They may overlap.
  std::vector<Span> known_spans(std::string_view text) const;

  std::vector<KnownPeople::Merge> take_merges() { return people_.take_merges(); }

  Snapshot(Snapshot&&) = default;
  Snapshot& operator=(Snapshot&&) = default;

 private:
  // How an occurrence must be written for a value to count, decided once for the value.
  enum class Casing : uint8_t {
    Any,
    Initial,  // with a capital first
    Upper,    // every letter a capital
  };
  struct Value {
    const Entry* entry;
    const Alias* alias;
    Casing casing;
    bool never_a_name;
  };
  // A way of writing a person that is neither the value nor an alias, such as "Bill Smith" for William Smith.
  struct Form {
    const Entry* entry;
    std::string_view value;
    Casing casing;
  };

  static Casing casing_of(std::string_view value);
  static bool written_with(Casing casing, std::string_view written);

  Snapshot() = default;
  static Snapshot load(db::Connection& conn, std::string_view workspace_id);
  void refresh(db::Connection& conn, std::string_view workspace_id);
  void put(Entry entry);
  void index(const Entry& entry);
  void unindex(const Entry& entry);

  const Entry* entry_for(std::string_view key) const;
  // A value written as the first piece of a word in camel case counts in any letter case.
  bool counts(const Value& value, std::string_view written, bool in_any_case) const;
  bool detects(EntityType type) const;

  db::changes::Stamp stamp_;
  std::vector<EntityType> categories_;
  std::unordered_map<std::string, Entry> entries_;  // by id; the indexes point into it
  KeyIndex<Value> values_;
  KeyIndex<Form> forms_;
  NameParts name_parts_;
  KnownPeople people_;
};

}
