// The workspaces of the vault.
#pragma once

#include "db/connection.h"
#include "models/workspace.h"

namespace quelmor::db::workspace {

// A pending workspace (one removed in steps) is left out by every read but `pending`.
std::optional<Workspace> get(Connection& conn, Id id);
// Throws "workspace.not_found".
Workspace require(Connection& conn, Id id);
// Oldest first.
std::vector<Workspace> list(Connection& conn);

// Ignores case and surrounding white space.
std::optional<Workspace> find_by_name(Connection& conn, std::string_view name);
// Byte for byte.
bool exists_by_name(Connection& conn, std::string_view name);

void insert(Connection& conn, const Workspace& workspace);
// Writes the name, the colour and the policy.
void update(Connection& conn, const Workspace& workspace);
void set_pending(Connection& conn, Id id);
// The ids of those being removed.
std::vector<std::string> pending(Connection& conn);
// Some of the rows that belong to it, besides passages, each of them before the rows that it refers to,
// so that no cascade takes many; returns how many went.
size_t remove_some_rows(Connection& conn, Id id);
// With every row that belongs to it, in one transaction: a caller takes its many rows first, a step at a
// time (`remove_some_rows`, `chunk::delete_some_for_workspace`).
void remove(Connection& conn, Id id);

}
