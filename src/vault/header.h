// vault.json, the one file of a vault that is not encrypted. It holds the master key, sealed under the
// passphrase and under the recovery key; nothing in it is of use without one of the two.
#pragma once

#include "base/error.h"
#include "base/files.h"
#include "base/traits.h"
#include "vault/key.h"

namespace quelmor::vault {

inline constexpr std::string_view kHeaderFile = "vault.json";

// "vault.not_found"
AppError not_found();

struct KdfHeader {
  Costs costs() const { return {m_cost, t_cost, p_cost}; }

  std::string algorithm;
  uint32_t m_cost = 0;
  uint32_t t_cost = 0;
  uint32_t p_cost = 0;
  std::string salt;
};
BOOST_DESCRIBE_STRUCT(KdfHeader, (), (algorithm, m_cost, t_cost, p_cost, salt))

struct RecoverySlot {
  std::string made_at;
  std::string sealed_key;
};
BOOST_DESCRIBE_STRUCT(RecoverySlot, (), (made_at, sealed_key))

struct VaultHeader {
  // For a new vault; it lacks its passphrase seal.
  static VaultHeader fresh();

  // Checks the format, the version and the algorithm, but neither the costs nor the salt.
  static VaultHeader read(const fs::path& folder);
  // Replaces the file in one durable step.
  void write(const fs::path& folder) const;

  crypto::Salt salt() const;
  // Also brings a legacy header to the current version.
  void set_passphrase_seal(Costs costs, const crypto::Salt& salt, std::string sealed);

  std::string format;
  uint32_t version = 0;
  std::string vault_id;
  KdfHeader kdf;
  std::string created_at;
  // Absent in a legacy header, where what the passphrase derives is itself the master key.
  std::optional<std::string> sealed_key;
  std::optional<RecoverySlot> recovery;
  // Recovery keys made before `recovery`, which still open the vault until that one has reached the user:
  // the program may have ended before it could be shown.
  std::optional<std::vector<RecoverySlot>> earlier_recovery;
};
BOOST_DESCRIBE_STRUCT(VaultHeader, (),
                      (format, version, vault_id, kdf, created_at, sealed_key, recovery, earlier_recovery))

enum class Slot { Passphrase, Recovery };

// Binds a sealed key to its vault and its slot: copied anywhere else, it does not unseal.
std::string seal_label(std::string_view vault_id, Slot slot);

}
