// A vault: a folder with a header, an encrypted database and encrypted files. docs/formats.md describes
// them. A failed open or reset never removes or overwrites anything.
#pragma once

#include <functional>
#include <memory>

#include "db/connection.h"
#include "vault/header.h"
#include "vault/recovery.h"

namespace quelmor::vault {

// The workspace that every vault has. It keeps its name and cannot be deleted.
inline constexpr std::string_view kPersonalWorkspace = "Personal";

// Why a vault that opened takes no changes: its disk was full, or it or its folder may only be read.
enum class Limit { DiskFull, ReadOnly };

// An open vault; destroying it locks it. One thread uses it at a time.
class Vault {
 public:
  // New passphrase seals are made with `seal_costs`.
  Vault(fs::path folder, std::string id, MasterKey key, std::unique_ptr<db::Connection> conn,
        Costs seal_costs, std::optional<Limit> limit = std::nullopt);
  Vault(Vault&&) = default;
  ~Vault();

  const fs::path& folder() const { return folder_; }
  const std::string& id() const { return id_; }
  std::optional<Limit> limit() const { return limit_; }
  // For the user, while there is a limit: what it is, and what still works.
  std::optional<std::string> notice() const;

  // These two throw "vault.locked" after `lock`.
  db::Connection& conn() const;
  Key blob_key() const;

  // Throws "vault.bad_passphrase".
  void check_passphrase(const SecretString& passphrase) const;
  // Only the header changes; the recovery key keeps working.
  void change_passphrase(const SecretString& current, const SecretString& replacement);
  // The same without any check.
  void seal_passphrase(const SecretString& passphrase);

  // An earlier recovery key keeps working until `retire_earlier_recovery_keys`, which the caller calls
  // once the new one has been handed to the user.
  RecoveryKey new_recovery_key();
  // When the recovery key is still the one made at that time.
  void retire_earlier_recovery_keys(std::string_view made_at);
  std::optional<std::string> recovery_key_made_at() const;

  // Closes the database, wipes the key and drops the cached vectors.
  void lock();

 private:
  // The header on disk now, refused unless it is this vault's.
  VaultHeader header() const;

  fs::path folder_;
  std::string id_;
  MasterKey key_;
  std::unique_ptr<db::Connection> conn_;
  Costs seal_costs_;
  std::optional<Limit> limit_;
};

// Only tests pass other seal costs than the default.

// What the floors above keep up to date in the database, run as a vault opens once its schema is current
// and before anything else is written. A disk that refuses what it writes leaves the vault open for reading.
using Upkeep = std::function<void(db::Connection&)>;

// The folder must be empty or missing.
Vault create_for(const fs::path& folder, const SecretString& passphrase, Costs seal_costs = kDefaultCosts);

// Brings an older schema, and a legacy header, up to date. A vault on a full disk, or one that may only be
// read, opens with its `limit` for reading; unless its schema is older, which throws "vault.disk_full" or
// "vault.read_only".
Vault open_as(const fs::path& folder, const SecretString& passphrase, Costs seal_costs = kDefaultCosts,
              const Upkeep& upkeep = {});

// Opens with the recovery key, which stays valid, and sets a new passphrase.
Vault reset(const fs::path& folder, const RecoveryKey& recovery_key, const SecretString& passphrase,
            Costs seal_costs = kDefaultCosts, const Upkeep& upkeep = {});

}
