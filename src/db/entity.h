// The dictionary's entries, the aliases that resolve to them, and the forms of people's names.
// Matching keys are made by the caller. Entry rows are never deleted, so no token is given out twice.
#pragma once

#include "db/connection.h"
#include "models/entity.h"

namespace quelmor::db::entity {

// "dict.not_found"
AppError not_found();

// One more than the highest number that the type has had in the workspace.
uint32_t next_number(Connection& conn, Id workspace_id, EntityType type);
// Without the description.
void insert(Connection& conn, const Entity& entity);

// Retired and erased entries are read like any other.
std::optional<Entity> get(Connection& conn, Id workspace_id, Id id);
// Throws `not_found`.
Entity require(Connection& conn, Id workspace_id, Id id);
std::optional<Entity> find_by_token(Connection& conn, Id workspace_id, std::string_view token);
// The entry that an alias resolves to, after `joined`.
std::optional<Entity> find_by_value_key(Connection& conn, Id workspace_id, std::string_view key);
// Oldest first.
std::vector<Entity> list(Connection& conn, Id workspace_id);
// The people who have a value but no stored name.
std::vector<Entity> unnamed_people(Connection& conn, Id workspace_id);

// The entry reached by following at most four merges.
Entity joined(Connection& conn, Id workspace_id, Entity entity);
// The ids of the entries merged directly into this one.
std::vector<std::string> joined_to(Connection& conn, Id workspace_id, Id id);

void set_name(Connection& conn, Id workspace_id, Id id, const std::optional<PersonName>& name);
// These two trim the text and throw `not_found`. A blank description is none.
void set_description(Connection& conn, Id workspace_id, Id id, std::optional<std::string_view> description);
void set_canonical_value(Connection& conn, Id workspace_id, Id id, std::string_view value);
// Also ends a merge.
void set_kept_apart(Connection& conn, Id workspace_id, Id id);
void set_merged_into(Connection& conn, Id workspace_id, Id id, Id target_id);

// The entry and those merged directly into it stop matching, but still restore. Throws `not_found`.
void retire(Connection& conn, Id workspace_id, Id id, std::string_view at);
// They are retired, and lose every real value.
void erase(Connection& conn, Id workspace_id, Id id, std::string_view at);
// Returns how many entries still had a value.
size_t erase_all(Connection& conn, Id workspace_id, std::string_view at);

// Ordered by value.
std::vector<Alias> aliases(Connection& conn, Id workspace_id, Id entity_id);
// In no order.
std::vector<Alias> all_aliases(Connection& conn, Id workspace_id);
std::map<std::string, std::vector<std::string>> aliases_by_entity(Connection& conn, Id workspace_id);
// A key that the workspace already has is a "db" error.
void insert_alias(Connection& conn, const Alias& alias);
// These two say whether a row changed. The user's own aliases are never marked.
bool remove_alias(Connection& conn, Id workspace_id, Id entity_id, std::string_view key);
bool mark_alias_defined(Connection& conn, Id workspace_id, Id entity_id, std::string_view key);
// Makes the alias with this key the user's own.
void confirm_alias(Connection& conn, Id workspace_id, std::string_view key);

struct Form {
  std::string entity_id;
  std::string value;
};
BOOST_DESCRIBE_STRUCT(Form, (), (entity_id, value))

using KeyFunction = std::string (*)(std::string_view value);

// In the order in which they were added.
std::vector<Form> forms(Connection& conn, Id workspace_id);
// In no order.
std::vector<std::string> forms_of(Connection& conn, Id workspace_id, Id entity_id);
// Trims the value. Does nothing when it is blank, or when the entry has a form with its key.
void add_form(Connection& conn, Id workspace_id, Id entity_id, std::string_view value, KeyFunction key_of);
bool remove_form(Connection& conn, Id workspace_id, Id entity_id, std::string_view key);

// Rewrites the keys of aliases and forms that differ from `key_of`; a key that is taken stays as it is.
void rekey(Connection& conn, Id workspace_id, KeyFunction key_of);

}
