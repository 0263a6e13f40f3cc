/*
 * Derives the keys that seal a vault's master key, and turns that master key into sealed
 * hexadecimal text and back. A failed derivation or seal throws, while a failed unseal returns
 * nothing, so a caller can try several sealed copies in turn.
 */
#include "vault/key.h"

#include "base/error.h"
#include "base/text.h"

namespace quelmor::vault {

Key key::passphrase_kek(const SecretString& passphrase, const crypto::Salt& salt, Costs costs) {
  constexpr uint32_t kMostLanes = 0xFF'FFFF;
  constexpr uint32_t kLeastMemoryPerLane = 8;
  // The lane count is bounded before the product is taken: 8 times 0xFFFFFF is 134,217,720, which
  // fits in 32 bits, so the comparison cannot wrap.
  if (costs.t_cost < 1 || costs.p_cost < 1 || costs.p_cost > kMostLanes ||
      costs.m_cost < kLeastMemoryPerLane * costs.p_cost) {
    throw AppError("vault.kdf", "The key derivation settings are invalid.");
  }
  auto kek = crypto::argon2id(passphrase.expose(SecretAccess::granted()), salt, costs);
  if (!kek) throw AppError("vault.kdf", "The key could not be derived.");
  return *kek;
}

Key key::expand(ByteView key_material, ByteView salt, std::string_view info) {
  auto key = crypto::hkdf_sha256(key_material, salt, info);
  if (!key) throw AppError("vault.kdf", "A key could not be derived.");
  return *key;
}

std::string MasterKey::seal(const Key& kek, std::string_view label) const {
  if (is_zeroed()) throw locked_error();
  Bytes sealed;
  if (!crypto::seal(sealed, kek, label, bytes_.expose(SecretAccess::granted())))
    throw AppError("vault.seal", "The vault key could not be sealed.");
  return to_hex(sealed);
}

std::optional<MasterKey> MasterKey::unseal(const Key& kek, std::string_view label, std::string_view sealed) {
  const auto bytes = from_hex(text::trim(sealed));
  const auto plain = bytes ? crypto::unseal(kek, label, *bytes) : std::nullopt;
  Key key;
  // `key` has a fixed size, so the length is compared before the copy. Text that does not decode
  // ends here too.
  if (!plain || plain->size() != key.size()) return std::nullopt;
  std::ranges::copy(plain->expose(SecretAccess::granted()), key.expose_for_writing().begin());
  return MasterKey(key);
}

Key MasterKey::subkey(std::string_view info) const {
  if (is_zeroed()) throw locked_error();
  // The same key and `info` give the same subkey again, so each purpose needs an `info` of its
  // own.
  return key::expand(bytes_.expose(SecretAccess::granted()), {}, info);
}

}
