/*
 * Wipes, compares, digests and generates secret bytes, using libsodium and the system's random
 * source. The heap functions take blocks from malloc and clear them before they return to it.
 */
#include "base/secret.h"

#include <malloc.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/error.h"

namespace quelmor {

void wipe(void* memory, size_t size) {
  if (size > 0) sodium_memzero(memory, size);
}

void free_wiped(void* memory) noexcept {
  if (!memory) return;
  // The caller gives no size, so the whole usable block is cleared, which may exceed what was
  // requested.
  wipe(memory, malloc_usable_size(memory));
  std::free(memory);
}

// The allocator would move a block without wiping what it leaves behind.
void* realloc_wiped(void* memory, size_t size) noexcept {
  if (!memory) return std::malloc(size);
  if (size == 0) {
    free_wiped(memory);
    return nullptr;
  }
  const size_t held = malloc_usable_size(memory);
  if (held >= size) return memory;
  void* moved = std::malloc(size);
  if (moved) {
    // `held` is below `size` here, so the copy fits. Should malloc fail, the old block stays
    // intact and still belongs to the caller, as with realloc.
    std::memcpy(moved, memory, held);
    free_wiped(memory);
  }
  return moved;
}

Digest keyed_digest(const Key& key, ByteView bytes) {
  Digest digest;
  crypto_generichash(digest.data(), digest.size(), bytes.data(), bytes.size(),
                     key.expose(SecretAccess::granted()).data(), key.size());
  return digest;
}

bool same_secret(ByteView a, ByteView b) {
  // sodium_memcmp needs equal lengths, so a difference in length returns at once.
  return a.size() == b.size() && (a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0);
}

void fill_random(std::span<uint8_t> bytes) {
  constexpr size_t kLargestRequest = 256;
  // getentropy refuses more than 256 bytes a call: 600 are fetched as 256, 256 and 88. A failure
  // midway clears the earlier pieces too.
  for (size_t at = 0; at < bytes.size(); at += kLargestRequest) {
    if (getentropy(&bytes[at], std::min(kLargestRequest, bytes.size() - at)) != 0) {
      wipe(bytes.data(), bytes.size());
      throw AppError("vault.random", "The system random source is unavailable.");
    }
  }
}

SecretString secret_hex(ByteView bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  SecretString hex;
  for (const uint8_t byte : bytes) {
    const char pair[] = {kDigits[byte >> 4], kDigits[byte & 0xF]};
    hex.append({pair, 2});
  }
  return hex;
}

}
