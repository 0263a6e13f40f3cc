// A vault as early versions of the program wrote it: a version-1 header and a version-5 schema.
#pragma once

#include "db/chunk.h"
#include "db/schema.h"
#include "support/test_vault.h"

namespace quelmor::test {

// Its workspace "w" holds that many passages about payments.
inline void write_legacy_vault(const fs::path& folder, uint32_t passages) {
  write_file(folder / "vault.json", R"({"format":"tarnwick","version":1,"vault_id":"old","created_at":"",
      "kdf":{"algorithm":"argon2id","m_cost":16,"t_cost":1,"p_cost":2,"salt":"000102030405060708090A0B0C0D0E0F"}})");
  const auto header = vault::VaultHeader::read(folder);
  const Key key = vault::key::passphrase_kek(SecretString(kPassphrase), header.salt(), header.kdf.costs());
  const auto conn = db::schema::open_keyed(folder / "vault.db", key);
  conn->transaction([&] {
    db::schema::migrate(*conn, 5);
    db::workspace::insert(*conn, {.id = "w", .name = "Old"});
    conn->execute(R"(INSERT INTO document (id, workspace_id, name, mime, size, blob_id, created_at)
                     VALUES ('d', 'w', '', '', 0, '', ''))");
    for (uint32_t i = 0; i < passages; ++i) {
      conn->execute(R"(INSERT INTO chunk (id, document_id, workspace_id, ordinal, text_real, text_tokenized)
                       VALUES (?1, 'd', 'w', ?2, 'Payments are due monthly.', ''))",
                    std::to_string(i), i);
    }
  });
}

}
