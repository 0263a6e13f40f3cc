// A real vault in a temporary folder, with a key derivation that costs next to nothing.
#pragma once

#include "db/workspace.h"
#include "support/expect.h"
#include "support/temp_folder.h"
#include "vault/vault.h"

namespace quelmor::test {

inline constexpr vault::Costs kCheapCosts{.m_cost = 8, .t_cost = 1, .p_cost = 1};
inline constexpr std::string_view kPassphrase = "correct horse battery";

// Also for benchmarks.
struct TestVault {
  TempFolder folder;
  vault::Vault vault = vault::create_for(folder / "test.vault", SecretString(kPassphrase), kCheapCosts);
  db::Connection& conn = vault.conn();
  std::string workspace_id = db::workspace::list(conn).front().id;  // "Personal"
};

class VaultTest : public testing::Test, public TestVault {};

}
