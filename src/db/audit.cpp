/*
 * Reads and writes audit rows through one shared column list, whose order ties the SELECT text to
 * the function that builds an entry from a row. Single look-ups and filtered walks both go through
 * that pair. An entry is inserted first and its outcome filled in later by workspace and id; until
 * then a sent one counts as unfinished.
 */
#include "db/audit.h"

#include "base/text.h"

namespace quelmor::db::audit {
namespace {

const std::string kColumns =
    "id, ts, workspace_id, conversation_id, message_id, provider_id, model, region, terms, payload_sent, "
    "context, replaced, passed_clear, status, status_reason, outcome, outcome_reason, response_hash, "
    "prev_hash, entry_hash";

// Without payloads the column's name is swapped for an empty literal, so every later column keeps
// its position for `build`. The text ends inside the WHERE clause: callers append their own AND,
// numbering parameters from ?2.
std::string select(bool with_payloads) {
  return "SELECT " + (with_payloads ? kColumns : text::replace_all(kColumns, "payload_sent", "''")) +
         " FROM audit WHERE workspace_id = ?1 ";
}

AuditEntry build(const Statement& row) {
  AuditEntry e;
  // Optional because the column is NULL until `set_outcome` has run.
  std::optional<std::string_view> outcome;
  row.read(e.id, e.ts, e.workspace_id, e.conversation_id, e.message_id, e.provider_id, e.model, e.region,
           e.terms, e.payload_sent, e.context, e.replaced, e.passed_clear, e.status, e.status_reason, outcome,
           e.outcome_reason, e.response_hash, e.prev_hash, e.entry_hash);
  // The outcome is outside the chain, so a word that we do not know is no reason to refuse the entry.
  e.outcome = from_word<AuditOutcome>(outcome.value_or(""));
  return e;
}

}

void insert(Connection& conn, const AuditEntry& entry) {
  conn.insert("audit", kColumns, entry);
}

// An empty table gives 1. Ids are shared by all workspaces, so one workspace's chain can have
// gaps: its ids may run 1, 2, 5.
int64_t next_id(Connection& conn) {
  return conn.query("SELECT COALESCE(MAX(id), 0) + 1 FROM audit").one<int64_t>();
}

std::optional<std::string> last_entry_hash(Connection& conn, Id workspace_id) {
  return conn
      .query("SELECT entry_hash FROM audit WHERE workspace_id = ?1 ORDER BY id DESC LIMIT 1", workspace_id)
      .first<std::string>();
}

std::optional<AuditEntry> get(Connection& conn, Id workspace_id, int64_t id) {
  return conn.query(select(true) + "AND id = ?2", workspace_id, id).first(build);
}

std::vector<int64_t> chain_ids(Connection& conn, Id workspace_id) {
  return conn.query("SELECT id FROM audit WHERE workspace_id = ?1 ORDER BY id", workspace_id).all<int64_t>();
}

std::vector<AuditEntry> list_filtered(Connection& conn, Id workspace_id, const Filter& filter) {
  std::vector<AuditEntry> entries;
  for_each(conn, workspace_id, filter, [&](AuditEntry&& entry) {
    entries.push_back(std::move(entry));
    return true;
  });
  return entries;
}

void for_each(Connection& conn, Id workspace_id, const Filter& filter,
              const std::function<bool(AuditEntry&&)>& visit) {
  // A filter left null switches its condition off, and a null limit becomes -1, which SQLite takes
  // as no limit. With ids 5, 7, 8, 9 and 12, cursor 7 and limit 2 visit 8 and 9.
  const auto sql = select(filter.with_payloads) + R"(
      AND (?2 IS NULL OR id > ?2) AND (?3 IS NULL OR conversation_id = ?3) ORDER BY id LIMIT COALESCE(?4, -1))";
  auto rows = conn.query(sql, workspace_id, filter.cursor, filter.conversation_id, filter.limit);
  while (rows.next() && visit(build(rows))) continue;
}

// Leaves `entry_hash` as it was. A null reason clears an earlier one.
void set_outcome(Connection& conn, Id workspace_id, int64_t id, std::string_view response_hash,
                 AuditOutcome outcome, std::optional<std::string_view> reason) {
  conn.execute(
      "UPDATE audit SET response_hash = ?3, outcome = ?4, outcome_reason = ?5 WHERE workspace_id = ?1 AND id "
      "= ?2",
      workspace_id, id, response_hash, outcome, reason);
}

std::vector<Unfinished> unfinished(Connection& conn) {
  return conn.query("SELECT workspace_id, id FROM audit WHERE status = 'sent' AND outcome IS NULL")
      .all<Unfinished>();
}

}
