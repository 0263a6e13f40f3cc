// Keeping one entry, and so one placeholder, per person as more of their names are seen. Each operation
// happens as a whole or not at all.
#pragma once

#include <optional>
#include <string_view>

#include "db/connection.h"
#include "models/entity.h"

namespace quelmor::dict::people {

// Merges each partial name ("Mr Smith", "J. Smith") that fits exactly one full name into that person, unless
// the user keeps it apart. Returns how many were merged.
uint32_t join(db::Connection& conn, std::string_view workspace_id);

// Takes a name with more of the middle name as the person's value, and returns the entry when it did. The
// placeholder stays, and so do the earlier aliases.
std::optional<Entity> learn(db::Connection& conn, const Entity& entity, std::string_view written);

// Records a new way in which a person was written, and the title that came with it.
void seen_as(db::Connection& conn, const Entity& entity, std::string_view written,
             std::optional<std::string_view> title);

// Takes one of an entry's other names off it, and returns the entry, kept apart, that now stands for that
// name. Throws "dict.not_found", "dict.own_value" and "dict.not_a_form".
Entity split(db::Connection& conn, std::string_view workspace_id, std::string_view entity_id,
             std::string_view value);

// On opening a vault: brings every workspace's matching keys and person names up to date, and joins.
void prepare(db::Connection& conn);

}
