/*
 * Reads and writes workspace rows, with one column list and one row builder shared by the reads
 * that return whole workspaces. Removal runs in stages: the row is flagged as pending, which hides
 * it from those reads, then its dependent rows go in small batches until a batch returns zero, and
 * last the passages and the row itself go in one transaction. The flag is stored in the row, so a
 * removal that was interrupted can be found again through the pending ids.
 */
#include "db/workspace.h"

#include "base/text.h"
#include "db/chunk.h"

namespace quelmor::db::workspace {
namespace {

// The order of the columns must match `build`, and the space at the end lets callers append their
// clause directly.
const std::string kSelect = "SELECT id, name, colour, policy, created_at, archived_at FROM workspace ";

Workspace build(const Statement& row) {
  Workspace workspace;
  std::string_view stored_policy;
  row.read(workspace.id, workspace.name, workspace.colour, stored_policy, workspace.created_at,
           workspace.archived_at);
  // The text is a view into the current row, so it is parsed here, before the query moves on.
  auto policy = json::try_read<Policy>(stored_policy);
  if (!policy) throw AppError("db", "A workspace policy could not be read.");
  workspace.policy = std::move(*policy);
  return workspace;
}

std::string name_key(std::string_view name) {
  return text::lower(text::trim(name));
}

}

std::optional<Workspace> get(Connection& conn, Id id) {
  return conn.query(kSelect + "WHERE id = ?1 AND pending = 0", id).first(build);
}

Workspace require(Connection& conn, Id id) {
  auto workspace = get(conn, id);
  if (!workspace) throw AppError("workspace.not_found", "That workspace no longer exists.");
  return std::move(*workspace);
}

std::vector<Workspace> list(Connection& conn) {
  return conn.query(kSelect + "WHERE pending = 0 ORDER BY created_at, id").all(build);
}

std::optional<Workspace> find_by_name(Connection& conn, std::string_view name) {
  for (Workspace& workspace : list(conn)) {
    // Comparing keys here makes " Acme " match "ACME"; when several names match, the oldest
    // workspace wins, as the list is in order of creation.
    if (name_key(workspace.name) == name_key(name)) return std::move(workspace);
  }
  return std::nullopt;
}

bool exists_by_name(Connection& conn, std::string_view name) {
  return conn.query("SELECT COUNT(*) FROM workspace WHERE name = ?1 AND pending = 0", name).one<bool>();
}

void insert(Connection& conn, const Workspace& workspace) {
  // `pending` is not named here, so a new row takes the column's default.
  conn.execute(
      "INSERT INTO workspace (id, name, colour, policy, created_at, archived_at) VALUES (?1, ?2, ?3, ?4, ?5, "
      "?6)",
      workspace.id, workspace.name, workspace.colour, workspace.policy, workspace.created_at,
      workspace.archived_at);
}

void update(Connection& conn, const Workspace& workspace) {
  conn.execute("UPDATE workspace SET name = ?2, colour = ?3, policy = ?4 WHERE id = ?1", workspace.id,
               workspace.name, workspace.colour, workspace.policy);
}

void set_pending(Connection& conn, Id id) {
  conn.execute("UPDATE workspace SET pending = 1 WHERE id = ?1", id);
}

std::vector<std::string> pending(Connection& conn) {
  return conn.query("SELECT id FROM workspace WHERE pending <> 0").all<std::string>();
}

size_t remove_some_rows(Connection& conn, Id id) {
  // A message may be as large as an answer may grow, and every deleted byte is overwritten.
  constexpr int kRowsAtATime = 50;
  // Messages are found through their conversations, so they have to go first. In SQLite a CROSS
  // JOIN keeps the written order, which makes the workspace's conversations drive the search for
  // messages.
  constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kRows{{
      {"message",
       "SELECT m.rowid FROM conversation c CROSS JOIN message m ON m.conversation_id = c.id "
       "WHERE c.workspace_id = ?1"},
      {"conversation", "SELECT rowid FROM conversation WHERE workspace_id = ?1"},
      {"entity", "SELECT rowid FROM entity WHERE workspace_id = ?1"},
      {"audit", "SELECT rowid FROM audit WHERE workspace_id = ?1"},
      {"document", "SELECT rowid FROM document WHERE workspace_id = ?1"},
  }};
  for (const auto& [table, rows] : kRows) {
    const size_t removed = conn.execute(
        text::concat("DELETE FROM ", table, " WHERE rowid IN (", rows, " LIMIT ", kRowsAtATime, ")"), id);
    // One call touches at most one table that still has rows: 120 messages go as 50, 50 and 20
    // before any conversation does. Zero means that all five are done.
    if (removed > 0) return removed;
  }
  return 0;
}

void remove(Connection& conn, Id id) {
  conn.transaction([&] {
    chunk::delete_for_workspace(conn, id);
    conn.execute("DELETE FROM workspace WHERE id = ?1", id);
  });
}

}
