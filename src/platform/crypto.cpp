/*
 * Hashes, derives keys and seals bytes by calling OpenSSL, libsodium and libargon2. The two HKDF
 * overloads share one derivation and differ only in the type they fill; the short form of Argon2id
 * hands over to the long one when libsodium cannot serve the costs. `seal` and `unseal` agree on
 * one layout, nonce, then ciphertext, then tag, and a change to it in one must be made in the
 * other. Functions that use libsodium start it first.
 */
#include "platform/crypto.h"

#include <argon2.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <sodium.h>

#include <stdexcept>

#include "base/scope.h"

namespace quelmor::crypto {
namespace {

constexpr size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// Until it is initialised, libsodium uses its slowest code.
void start_sodium() {
  // The static runs the start once, even when several threads arrive together. `sodium_init` gives
  // 1 when the library was already started, so only a negative result is a failure.
  static const bool started = sodium_init() >= 0;
  if (!started) throw std::runtime_error("libsodium could not start");
}

}

std::string sha256_hex(ByteView bytes) {
  std::array<uint8_t, 32> digest;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  return to_hex(digest);
}

namespace {

// Fills the whole of `out` or returns false; the chain stops at the first call that fails. An
// empty salt is left unset, which HKDF treats as 32 zero bytes. `size` goes in as the room
// available and comes back as the bytes written, hence the last comparison.
bool derive_hkdf(std::span<uint8_t> out, ByteView key_material, ByteView salt, std::string_view info) {
  const Handle<EVP_PKEY_CTX, EVP_PKEY_CTX_free> owner(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
  EVP_PKEY_CTX* context = owner.get();
  size_t size = out.size();
  return context && EVP_PKEY_derive_init(context) > 0 &&
         EVP_PKEY_CTX_set_hkdf_md(context, EVP_sha256()) > 0 &&
         (salt.empty() || EVP_PKEY_CTX_set1_hkdf_salt(context, salt.data(), salt.size()) > 0) &&
         EVP_PKEY_CTX_set1_hkdf_key(context, key_material.data(), key_material.size()) > 0 &&
         EVP_PKEY_CTX_add1_hkdf_info(context, bytes_of(info).data(), info.size()) > 0 &&
         EVP_PKEY_derive(context, out.data(), &size) > 0 && size == out.size();
}

}

std::optional<Key> hkdf_sha256(ByteView key_material, ByteView salt, std::string_view info) {
  Key key;
  if (!derive_hkdf(key.expose_for_writing(), key_material, salt, info)) return std::nullopt;
  return key;
}

std::optional<SecretBytes> hkdf_sha256(ByteView key_material, ByteView salt, std::string_view info,
                                       size_t size) {
  SecretBytes out(size);
  if (!derive_hkdf(out.expose_for_writing(), key_material, salt, info)) return std::nullopt;
  return out;
}

std::optional<Key> argon2id(std::string_view password, const Salt& salt, Argon2Costs costs) {
  // libsodium takes half the time, but knows only one lane.
  if (costs.p_cost != 1) return argon2id(password, salt, costs, {}, {});
  start_sodium();
  Key key;
  const auto written = key.expose_for_writing();
  // libsodium counts memory in bytes and `m_cost` is in KiB: 65536 becomes 67108864. The widening
  // to `size_t` comes before the multiplication, because a 32-bit product would wrap from 4194304
  // KiB on.
  const int result =
      crypto_pwhash(written.data(), written.size(), password.empty() ? "" : password.data(), password.size(),
                    salt.data(), costs.t_cost, size_t{costs.m_cost} * 1024, crypto_pwhash_ALG_ARGON2ID13);
  return result == 0 ? std::optional(key) : std::nullopt;
}

std::optional<Key> argon2id(std::string_view password, const Salt& salt, Argon2Costs costs, ByteView secret,
                            ByteView associated_data) {
  // libargon2 takes its inputs through pointers to mutable bytes but only reads them.
  const auto input = [](ByteView bytes) {
    return const_cast<uint8_t*>(bytes.empty() ? nullptr : bytes.data());
  };
  Key key;
  const auto written = key.expose_for_writing();
  argon2_context context{};
  context.out = written.data();
  context.outlen = written.size();
  context.pwd = input(bytes_of(password));
  // The context holds 32-bit lengths, so inputs have to stay below 4 GiB.
  context.pwdlen = static_cast<uint32_t>(password.size());
  context.salt = const_cast<uint8_t*>(salt.data());
  context.saltlen = salt.size();
  context.secret = input(secret);
  context.secretlen = static_cast<uint32_t>(secret.size());
  context.ad = input(associated_data);
  context.adlen = static_cast<uint32_t>(associated_data.size());
  context.t_cost = costs.t_cost;
  context.m_cost = costs.m_cost;
  // Lanes change the derived key, threads only the speed; with both equal each lane can have a
  // thread of its own.
  context.lanes = costs.p_cost;
  context.threads = costs.p_cost;
  context.version = ARGON2_VERSION_13;
  context.flags = ARGON2_DEFAULT_FLAGS;
  return argon2_ctx(&context, Argon2_id) == ARGON2_OK ? std::optional(key) : std::nullopt;
}

// What `out` already holds stays in front. A plaintext of 100 bytes adds 24 + 100 + 16 = 140.
// `plaintext` must not be a view into `out`, since growing `out` may move its buffer.
bool seal(Bytes& out, const Key& key, std::string_view associated_data, ByteView plaintext) {
  start_sodium();
  const size_t start = out.size();
  OnFailure take_back([&] { out.resize(start); });
  out.resize(start + kNonceSize + plaintext.size() + kTagSize);
  const auto nonce = std::span(out).subspan(start, kNonceSize);
  fill_random(nonce);
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(&out[start + kNonceSize], nullptr, plaintext.data(),
                                                 plaintext.size(), bytes_of(associated_data).data(),
                                                 associated_data.size(), nullptr, nonce.data(),
                                                 key.expose(SecretAccess::granted()).data()) != 0) {
    // Returning false throws nothing, so the added room is given back by hand.
    out.resize(start);
    return false;
  }
  return true;
}

std::optional<SecretBytes> unseal(const Key& key, std::string_view associated_data, ByteView sealed) {
  start_sodium();
  // Anything under 40 bytes cannot hold a nonce and a tag, and the subtraction below would wrap
  // around. Exactly 40 bytes is a sealed empty plaintext.
  if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
  const ByteView ciphertext = sealed.subspan(kNonceSize);
  SecretBytes plaintext(ciphertext.size() - kTagSize);
  // The nonce is read from the front of `sealed`. A wrong key, other associated data or a changed
  // byte all fail the tag check alike, and the caller cannot tell which it was.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          plaintext.expose_for_writing().data(), nullptr, nullptr, ciphertext.data(), ciphertext.size(),
          bytes_of(associated_data).data(), associated_data.size(), sealed.data(),
          key.expose(SecretAccess::granted()).data()) != 0) {
    return std::nullopt;
  }
  return plaintext;
}

}
