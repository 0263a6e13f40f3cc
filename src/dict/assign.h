// The only place where dictionary entries are made and written values are tied to them, so that one value has
// one placeholder in every conversation and document of its workspace. Values are stored trimmed, and each
// operation happens as a whole or not at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "models/entity.h"

namespace quelmor::dict::assign {

struct Assigned {
  Entity entity;
  bool created;
};

// The entry that the value resolves to, whatever its type, or else a new one. A company also gets its name
// without the legal form as an alias. Throws "dict.empty_value".
Assigned assign_tracked(db::Connection& conn, std::string_view workspace_id, EntityType type,
                        std::string_view value);

// A placeholder for a scrap of a term, such as "Ltd" or "12". It restores, but is never looked for.
Entity assign_retired(db::Connection& conn, std::string_view workspace_id, EntityType type,
                      std::string_view value);

// Ties a further written form to the entry, unless it is empty or resolves already; true when it did.
bool link_alias(db::Connection& conn, const Entity& entity, std::string_view value);

// The same for a never-name that a document defines, which is looked for only because of that. An alias that
// the entry already has becomes a defined one, unless it is the user's.
bool link_defined_alias(db::Connection& conn, const Entity& entity, std::string_view value);

// The caller sees to it that the key is neither empty nor taken. Throws "dict.not_found".
void add_alias(db::Connection& conn, std::string_view workspace_id, std::string_view entity_id,
               std::string_view value, AliasSource source);

// Lets a name stand for the chosen entry or, without one, for an entry of its own that is never merged.
// Throws "dict.empty_value", "dict.taken" and "dict.not_found".
Entity link_name(db::Connection& conn, std::string_view workspace_id, std::string_view value, EntityType type,
                 const std::optional<std::string>& entity_id);

// The entry keeps its token and value, but nothing resolves to it any more. Throws "dict.not_found".
void retire(db::Connection& conn, std::string_view workspace_id, std::string_view entity_id);

}
