// The recovery key: a second way into a vault, for the day the passphrase is forgotten.
#pragma once

#include "base/secret.h"

namespace quelmor::vault {

class RecoveryKey {
 public:
  static RecoveryKey random();

  // Forgives case, spacing, and I, L or O typed for a digit. Throws "vault.recovery_key_format".
  static RecoveryKey parse(const SecretString& typed);

  // Eight groups of four symbols of Crockford's base 32.
  SecretString display() const;

  // The key that seals the master key of this vault.
  Key kek(std::string_view vault_id) const;

 private:
  RecoveryKey() = default;

  SecretArray<20> bytes_;
};

}
