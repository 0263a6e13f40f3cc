#include "base/secret.h"

#include <sodium.h>
#include <unistd.h>

#include <algorithm>

#include "base/error.h"

namespace quelmor {

void wipe(void* memory, size_t size) {
  if (size > 0) sodium_memzero(memory, size);
}

bool same_secret(ByteView a, ByteView b) {
  return a.size() == b.size() && (a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0);
}

void fill_random(std::span<uint8_t> bytes) {
  constexpr size_t kLargestRequest = 256;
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
