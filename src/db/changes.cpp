/*
 * Answers what changed since a stamp by reading the log's rows from that stamp on. Each answer
 * carries a newer stamp to pass to the next call.
 */
#include "db/changes.h"

#include <unordered_set>

#include "embedded/db.h"

namespace quelmor::db::changes {

void start_log(Connection& conn) {
  conn.execute_script(embedded::change_log_sql());
}

Stamp stamp(Connection& conn) {
  Stamp now{.data_version = conn.data_version()};
  auto last = conn.query("SELECT number, nonce FROM change_log ORDER BY number DESC LIMIT 1");
  if (last.next()) last.read(now.number, now.nonce);
  return now;
}

std::optional<Changes> since(Connection& conn, Id workspace_id, const Stamp& stamp) {
  if (conn.data_version() != stamp.data_version) return std::nullopt;
  auto rows = conn.query(
      "SELECT number, nonce, workspace_id, entity_id FROM change_log WHERE number >= ?1 ORDER BY number",
      stamp.number);
  // The query includes the stamped row itself as proof that it survived. If change 5 was rolled
  // back and 5 was given out again, the nonce differs.
  if (!rows.next() || rows.column<int64_t>(1) != stamp.nonce) return std::nullopt;

  Changes changes{.stamp = stamp};
  std::unordered_set<std::string> seen;
  while (rows.next()) {
    std::string_view workspace;
    std::optional<std::string> entity;
    // The stamp moves on before the workspace is checked, so other workspaces' rows are not read
    // again next time.
    rows.read(changes.stamp.number, changes.stamp.nonce, workspace, entity);
    if (workspace != workspace_id) continue;
    if (!entity) {
      changes.workspace_written = true;
      continue;
    }
    if (seen.insert(*entity).second) changes.entity_ids.push_back(std::move(*entity));
  }
  return changes;
}

}
