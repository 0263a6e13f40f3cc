// The cryptographic primitives, as libsodium, OpenSSL and libargon2 provide them.
#pragma once

#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/secret.h"

namespace quelmor::crypto {

// 64 lower-case hexadecimal digits.
std::string sha256_hex(ByteView bytes);

// HKDF with SHA-256 (RFC 5869). Absent when the library fails.
std::optional<Key> hkdf_sha256(ByteView key_material, ByteView salt, std::string_view info);
// The same at any size up to 255 times 32 bytes; absent beyond that.
std::optional<SecretBytes> hkdf_sha256(ByteView key_material, ByteView salt, std::string_view info,
                                       size_t size);

struct Argon2Costs {
  uint32_t m_cost;  // memory in KiB
  uint32_t t_cost;  // passes
  uint32_t p_cost;  // lanes
};
using Salt = std::array<uint8_t, 16>;

// Argon2id, version 0x13. Absent when the costs are refused or the memory is not to be had.
std::optional<Key> argon2id(std::string_view password, const Salt& salt, Argon2Costs costs);
// The same with a secret key and associated data mixed in, as the standard allows; never through libsodium,
// which knows neither.
std::optional<Key> argon2id(std::string_view password, const Salt& salt, Argon2Costs costs, ByteView secret,
                            ByteView associated_data);

// XChaCha20-Poly1305 under a fresh random nonce. Appends the nonce, the ciphertext and the tag, or returns
// false and appends nothing. Throws "vault.random".
[[nodiscard]] bool seal(Bytes& out, const Key& key, std::string_view associated_data, ByteView plaintext);

// Absent unless `sealed` is exactly what `seal` made with this key and associated data.
std::optional<SecretBytes> unseal(const Key& key, std::string_view associated_data, ByteView sealed);

}
