// The master key, which protects everything in a vault, and the keys that seal it.
#pragma once

#include <optional>
#include <string>

#include "base/secret.h"
#include "platform/crypto.h"

namespace quelmor::vault {

using Costs = crypto::Argon2Costs;
inline constexpr Costs kDefaultCosts{.m_cost = 262'144, .t_cost = 3, .p_cost = 1};

namespace key {

// The key-encryption key of a passphrase, taken exactly as given. Throws "vault.kdf".
Key passphrase_kek(const SecretString& passphrase, const crypto::Salt& salt, Costs costs);

// HKDF with SHA-256. Throws "vault.kdf".
Key expand(ByteView key_material, ByteView salt, std::string_view info);

}

// A key of all zeros counts as wiped: sealing it or deriving from it throws "vault.locked".
class MasterKey {
 public:
  explicit MasterKey(const Key& bytes) : bytes_(bytes) {}
  static MasterKey random() { return MasterKey(Key::random()); }

  // 144 hexadecimal digits: the nonce, the encrypted key and the tag.
  std::string seal(const Key& kek, std::string_view label) const;
  // Gives no reason for a failure; the caller knows which secret was tried.
  static std::optional<MasterKey> unseal(const Key& kek, std::string_view label, std::string_view sealed);

  Key subkey(std::string_view info) const;
  const Key& database_key() const { return bytes_; }

  bool same_as(const MasterKey& other) const {
    return same_secret(bytes_.expose(SecretAccess::granted()), other.bytes_.expose(SecretAccess::granted()));
  }
  bool is_zeroed() const {
    return same_secret(bytes_.expose(SecretAccess::granted()), Key().expose(SecretAccess::granted()));
  }
  void wipe() { bytes_.wipe(); }

 private:
  Key bytes_;
};

}
