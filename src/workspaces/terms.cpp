/*
 * Moves terms between a workspace's dictionary of entries and the never-replace list in its
 * policy. Terms are compared by lexicon::value_key rather than by spelling, so the words are
 * turned into keys first. A changed policy is stored through update(), which also audits what it
 * loosens, and the dictionary changes in the same transaction, so that a failure cannot leave the
 * list and the entries half moved. An entry is taken off together with those merged with it, which
 * are found from their common root.
 */
#include "workspaces/terms.h"

#include <set>

#include "base/lists.h"
#include "base/text.h"
#include "db/entity.h"
#include "db/workspace.h"
#include "dict/assign.h"
#include "lexicon/keys.h"
#include "settings/settings.h"
#include "workspaces/workspaces.h"

namespace quelmor::workspaces {
namespace {

constexpr size_t kLongestRedaction = 200;

// The root comes first, then the entries joined to it. `root_id` must be the id that merged_into
// names, or the entry's own id if it is not merged.
std::vector<std::string> ids_of_group(db::Connection& conn, db::Id workspace_id, const std::string& root_id) {
  std::vector ids{root_id};
  lists::append(ids, db::entity::joined_to(conn, workspace_id, root_id));
  return ids;
}

std::vector<std::string> values_of_group(db::Connection& conn, db::Id workspace_id,
                                         const std::string& root_id) {
  const std::vector ids = ids_of_group(conn, workspace_id, root_id);
  std::vector<std::string> values;
  for (const std::string& id : ids) {
    // An id without a row adds no canonical value, but its aliases are still read. A value that is
    // both canonical and an alias comes twice, and never_replace_entry drops the repeat by its
    // key.
    if (const auto entity = db::entity::get(conn, workspace_id, id))
      values.push_back(entity->canonical_value);
    lists::append(values, lists::map(db::entity::aliases(conn, workspace_id, id), &Alias::value));
  }
  return values;
}

}

Entity redact_value(db::Connection& conn, db::Id workspace_id, std::string_view value, EntityType type) {
  value = text::trim(value);
  if (value.empty()) throw AppError("dict.empty_value", "Select the words to redact.");
  if (text::count_chars(value) > kLongestRedaction || text::contains(value, "\n")) {
    throw AppError("dict.too_long", "Redact a name, a date or a number: up to 200 characters on one line.");
  }
  const std::string key = lexicon::value_key(value);
  const auto is_value = [&](const std::string& term) { return lexicon::value_key(term) == key; };
  // That list wins over any entry, and is not one workspace's to change.
  if (std::ranges::any_of(settings::get(conn).global_never_replace, is_value)) {
    throw AppError("dict.never_replaced",
                   "That is a never-replace term for every workspace. Remove it in Settings first.");
  }

  return conn.transaction([&] {
    Policy policy = db::workspace::require(conn, workspace_id).policy;
    // The policy is stored only if a term was erased, so an ordinary redaction does not touch it.
    if (std::erase_if(policy.never_replace, is_value)) update(conn, workspace_id, {.policy = policy});
    Entity entity = dict::assign::assign_tracked(conn, workspace_id, type, value).entity;
    // Follows the assignment, as the entry may only just have been made there.
    db::entity::confirm_alias(conn, workspace_id, key);
    return entity;
  });
}

std::vector<std::string> never_replace_entry(db::Connection& conn, db::Id workspace_id, db::Id entity_id) {
  const Entity entity = db::entity::require(conn, workspace_id, entity_id);
  const std::string root_id = entity.merged_into.value_or(entity.id);
  Policy policy = db::workspace::require(conn, workspace_id).policy;

  // The empty key counts as listed from the start, so a value without a key is never added. If the
  // list holds key a and the group's values have keys a, b and b, only the first value with key b
  // is added.
  std::set<std::string> keys{""};
  for (const std::string& term : policy.never_replace) keys.insert(lexicon::value_key(term));
  std::vector<std::string> added;
  for (const std::string& value : values_of_group(conn, workspace_id, root_id)) {
    if (keys.insert(lexicon::value_key(value)).second) added.push_back(value);
  }

  lists::append(policy.never_replace, added);
  conn.transaction([&] {
    update(conn, workspace_id, {.policy = policy});
    dict::assign::retire(conn, workspace_id, root_id);
  });
  return added;
}

std::vector<std::string> never_replace_values(db::Connection& conn, db::Id workspace_id, db::Id entity_id,
                                              const std::vector<std::string>& values) {
  const Entity entity = db::entity::require(conn, workspace_id, entity_id);
  const std::string root_id = entity.merged_into.value_or(entity.id);
  Policy policy = db::workspace::require(conn, workspace_id).policy;

  // `listed` decides which terms are new to the list, `chosen` which aliases the entry loses. With
  // key a listed and values of keys a, b and b, one term is added, yet the aliases of both a and b
  // are removed.
  std::set<std::string> listed{""}, chosen;
  for (const std::string& term : policy.never_replace) listed.insert(lexicon::value_key(term));
  std::vector<std::string> added;
  for (const std::string& value : values) {
    const std::string key = lexicon::value_key(value);
    if (key.empty() || !chosen.insert(key).second) continue;
    if (listed.insert(key).second) added.emplace_back(text::trim(value));
  }

  lists::append(policy.never_replace, added);
  conn.transaction([&] {
    update(conn, workspace_id, {.policy = policy});
    bool any_left = false;
    for (const std::string& id : ids_of_group(conn, workspace_id, root_id)) {
      // The first alias that stays is remembered, in case the canonical value is among the chosen
      // and needs a successor.
      std::optional<std::string> kept_value;
      for (const Alias& alias : db::entity::aliases(conn, workspace_id, id)) {
        if (chosen.contains(alias.value_key)) {
          db::entity::remove_alias(conn, workspace_id, id, alias.value_key);
        } else if (!kept_value) {
          kept_value = alias.value;
        }
      }
      // One alias left in any member keeps the whole group from being retired.
      any_left = any_left || kept_value;
      // An entry is shown by a form that it still replaces.
      const auto member = db::entity::get(conn, workspace_id, id);
      if (kept_value && member && chosen.contains(lexicon::value_key(member->canonical_value)))
        db::entity::set_canonical_value(conn, workspace_id, id, *kept_value);
    }
    if (!any_left) dict::assign::retire(conn, workspace_id, root_id);
  });
  return added;
}

}
