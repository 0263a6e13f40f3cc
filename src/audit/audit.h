// The audit log: each workspace's entries form a chain, in which every entry's hash covers the hash of
// the one before. docs/audit.md tells a reviewer how to check one without this program.
#pragma once

#include "db/connection.h"
#include "models/audit.h"

namespace quelmor::audit {

// The `prev_hash` of a workspace's first entry.
inline constexpr std::string_view kChainStart = "genesis";

// Appends to the workspace's chain, and returns the entry complete.
AuditEntry write(db::Connection& conn, NewAuditEntry entry);

// The SHA-256 of the chained fields in their canonical text.
std::string entry_hash(const AuditEntry& entry);

// `answer` is the text as the provider sent it; only its hash is kept.
void record_outcome(db::Connection& conn, db::Id workspace_id, int64_t id, std::string_view answer,
                    AuditOutcome outcome, std::optional<std::string_view> reason = std::nullopt);

// What a request is recorded as when its answer never ended, as when the program was killed meanwhile.
inline constexpr std::string_view kInterrupted = "interrupted";

// Records every request of the vault that has no outcome as failed, with `kInterrupted` as the reason. Call
// it before anything of the present run can send.
void record_interrupted(db::Connection& conn);

struct Verification {
  bool ok = true;
  std::optional<int64_t> break_at;  // the first entry that fails
  uint64_t checked = 0;             // the entries that passed before it
};
BOOST_DESCRIBE_STRUCT(Verification, (), (ok, break_at, checked))

// Shows an entry that was altered, moved or taken from the middle, but not the loss of the newest ones.
Verification verify(db::Connection& conn, db::Id workspace_id);

}
