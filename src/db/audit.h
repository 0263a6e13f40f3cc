// The rows of the audit log.
#pragma once

#include "db/connection.h"
#include "models/audit.h"

namespace quelmor::db::audit {

void insert(Connection& conn, const AuditEntry& entry);
// One more than the highest id of any workspace.
int64_t next_id(Connection& conn);
std::optional<std::string> last_entry_hash(Connection& conn, Id workspace_id);
std::optional<AuditEntry> get(Connection& conn, Id workspace_id, int64_t id);
// The ids of the workspace's chain, in order.
std::vector<int64_t> chain_ids(Connection& conn, Id workspace_id);

struct Filter {
  std::optional<std::string> conversation_id;
  std::optional<uint32_t> limit;
  std::optional<int64_t> cursor;  // only entries after this id
  bool with_payloads = true;      // else `payload_sent` is left empty
};

// In the order of their ids. `for_each` holds one entry at a time, and stops when `visit` returns false.
std::vector<AuditEntry> list_filtered(Connection& conn, Id workspace_id, const Filter& filter = {});
void for_each(Connection& conn, Id workspace_id, const Filter& filter,
              const std::function<bool(AuditEntry&&)>& visit);

void set_outcome(Connection& conn, Id workspace_id, int64_t id, std::string_view response_hash,
                 AuditOutcome outcome, std::optional<std::string_view> reason);

struct Unfinished {
  std::string workspace_id;
  int64_t id = 0;
};
BOOST_DESCRIBE_STRUCT(Unfinished, (), (workspace_id, id))

// The requests of every workspace that were sent and have no outcome yet.
std::vector<Unfinished> unfinished(Connection& conn);

}
