/*
 * Appends entries to a workspace's hash chain and walks the chain again to check it. An entry is
 * completed, hashed and inserted in one go; what became of its request is recorded later and lies
 * outside the hash. Writing and checking both go through the same canonical text, so any change to
 * that text makes entries stored earlier fail the check.
 */
#include "audit/audit.h"

#include "base/ids.h"
#include "db/audit.h"
#include "platform/crypto.h"

namespace quelmor::audit {
namespace {

// The record has to be a JSON object, as the pointer is used without a test. Only its outermost
// keys are sorted.
json::Value with_sorted_keys(json::Value record) {
  std::ranges::sort(*record.get_if<json::Object>(), {}, &json::Object::value_type::first);
  return record;
}

// Every stored hash depends on these members and their order.
std::string canonical_text(const AuditEntry& entry) {
  json::Object members;
  const auto add = [&](const char* key, const auto& value) {
    members.emplace_back(key, json::encode(value));
  };
  add("context", with_sorted_keys(json::encode(entry.context)));
  add("conversation_id", entry.conversation_id);
  add("id", entry.id);
  add("message_id", entry.message_id);
  add("model", entry.model);
  add("passed_clear", entry.passed_clear);
  add("payload_sent", entry.payload_sent);
  add("prev_hash", entry.prev_hash);
  add("provider_id", entry.provider_id);
  add("region", entry.region);
  add("replaced", entry.replaced);
  add("status", entry.status);
  add("status_reason", entry.status_reason);
  add("terms", entry.terms);
  add("ts", entry.ts);
  add("workspace_id", entry.workspace_id);
  return json::dump(std::move(members));
}

}

AuditEntry write(db::Connection& conn, NewAuditEntry new_entry) {
  AuditEntry entry{std::move(new_entry)};
  // An append by someone else between reading the last hash and inserting would give two entries
  // the same prev_hash, so these steps share a transaction.
  conn.transaction([&] {
    entry.id = db::audit::next_id(conn);
    entry.ts = ids::now();
    entry.prev_hash = db::audit::last_entry_hash(conn, entry.workspace_id).value_or(std::string(kChainStart));
    // Has to come after the id, the time and prev_hash are set, because the hash covers all three.
    entry.entry_hash = entry_hash(entry);
    db::audit::insert(conn, entry);
  });
  return entry;
}

std::string entry_hash(const AuditEntry& entry) {
  return crypto::sha256_hex(bytes_of(canonical_text(entry)));
}

void record_outcome(db::Connection& conn, db::Id workspace_id, int64_t id, std::string_view answer,
                    AuditOutcome outcome, std::optional<std::string_view> reason) {
  db::audit::set_outcome(conn, workspace_id, id, crypto::sha256_hex(bytes_of(answer)), outcome, reason);
}

void record_interrupted(db::Connection& conn) {
  conn.transaction([&] {
    for (const auto& [workspace_id, id] : db::audit::unfinished(conn))
      record_outcome(conn, workspace_id, id, "", AuditOutcome::Failed, kInterrupted);
  });
}

Verification verify(db::Connection& conn, db::Id workspace_id) {
  Verification result;
  std::string expected(kChainStart);
  db::audit::for_each(conn, workspace_id, {}, [&](AuditEntry&& entry) {
    // If entry 7 of the entries 4, 7 and 9 was altered, 4 passes, the hash of 7 no longer matches
    // and the walk ends with checked at 1 and break_at at 7. A chain without entries is ok, with 0
    // checked.
    result.ok = entry.prev_hash == expected && entry_hash(entry) == entry.entry_hash;
    if (result.ok) {
      expected = std::move(entry.entry_hash);
      ++result.checked;
    } else {
      result.break_at = entry.id;
    }
    return result.ok;
  });
  return result;
}

}
