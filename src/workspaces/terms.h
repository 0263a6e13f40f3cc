// Moving a term between a workspace's dictionary and its never-replace list. Each is one transaction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "models/entity.h"

namespace quelmor::workspaces {

// Takes the selected words off the never-replace list and returns their entry, made with this type if need
// be. They are the user's own from now on: replaced in any letter case, and whatever categories are on.
// Throws "dict.empty_value", "dict.too_long", "dict.never_replaced" (on the global list) and
// "workspace.not_found".
Entity redact_value(db::Connection& conn, db::Id workspace_id, std::string_view value, EntityType type);

// Retires the entry, with all that are merged with it, and puts their values and aliases on the never-replace
// list, which is audited. Returns the terms that were not on it yet. Throws "dict.not_found".
std::vector<std::string> never_replace_entry(db::Connection& conn, db::Id workspace_id, db::Id entity_id);

// Puts exactly these spellings of the entry on the never-replace list, as the user chose them; the entry
// keeps replacing its other spellings, and is retired only when it has none left. Returns the terms that
// were not on the list yet.
std::vector<std::string> never_replace_values(db::Connection& conn, db::Id workspace_id, db::Id entity_id,
                                              const std::vector<std::string>& values);

}
