/*
 * Stores the providers and hands out their API keys separately. The records that `get`, `require`
 * and `list` return are read without the key; only `api_key` selects it.
 */
#include "db/provider.h"

namespace quelmor::db::provider {
namespace {

const std::string kSelect =
    "SELECT id, name, kind, base_url, region, terms, zero_retention, created_at FROM provider ";

}

AppError not_found() {
  return {"provider.not_found", "That provider is not set up in this vault."};
}

std::optional<ProviderRecord> get(Connection& conn, Id id) {
  return conn.query(kSelect + "WHERE id = ?1", id).first<ProviderRecord>();
}

// For callers that cannot go on without the provider: the empty result of `get` becomes an error
// here.
ProviderRecord require(Connection& conn, Id id) {
  auto record = get(conn, id);
  if (!record) throw not_found();
  return std::move(*record);
}

std::vector<ProviderRecord> list(Connection& conn) {
  return conn.query(kSelect + "ORDER BY created_at, id").all<ProviderRecord>();
}

void insert(Connection& conn, const ProviderRecord& record, const SecretString& api_key) {
  conn.execute(R"(INSERT INTO provider
                  (id, name, kind, base_url, region, terms, zero_retention, key_ciphertext, created_at)
                  VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9))",
               record.id, record.name, record.kind, record.base_url, record.region, record.terms,
               record.zero_retention, api_key.expose(SecretAccess::granted()), record.created_at);
}

// An unknown id changes no row and raises no error, and the same holds for `set_key`.
void update(Connection& conn, const ProviderRecord& record) {
  conn.execute(
      "UPDATE provider SET name = ?2, base_url = ?3, region = ?4, terms = ?5, zero_retention = ?6 WHERE id = "
      "?1",
      record.id, record.name, record.base_url, record.region, record.terms, record.zero_retention);
}

void remove(Connection& conn, Id id) {
  // One transaction, so that a failure between the two statements cannot leave conversations
  // without their provider while it still exists. The references go first, so that none names a
  // deleted row.
  conn.transaction([&] {
    conn.execute("UPDATE conversation SET provider_id = NULL WHERE provider_id = ?1", id);
    conn.execute("DELETE FROM provider WHERE id = ?1", id);
  });
}

SecretString api_key(Connection& conn, Id id) {
  auto key = conn.query("SELECT key_ciphertext FROM provider WHERE id = ?1", id).first<SecretString>();
  if (!key) throw not_found();
  // Moved out, since returning `*key` alone would make another copy of the secret.
  return std::move(*key);
}

void set_key(Connection& conn, Id id, const SecretString& api_key) {
  conn.execute("UPDATE provider SET key_ciphertext = ?2 WHERE id = ?1", id,
               api_key.expose(SecretAccess::granted()));
}

}
