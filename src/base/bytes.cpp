/*
 * Turns bytes into hex and Base64 and back. Hex goes through libsodium, while Base64 is done here,
 * three bytes to four digits, with a table for the way back. Both readers return nothing for
 * malformed text and empty bytes for empty text.
 */
#include "base/bytes.h"

#include <sodium.h>

#include <algorithm>
#include <array>

namespace quelmor {
namespace {

// libsodium's Base64 takes constant time, which makes it far too slow for whole documents.
constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Digits have values from 0 to 63, so this cannot be mistaken for one.
constexpr uint8_t kNoDigit = 0xFF;
constexpr auto kBase64Values = [] {
  std::array<uint8_t, 256> values{};
  values.fill(kNoDigit);
  for (uint8_t value = 0; char digit : kBase64Digits) values[digit] = value++;
  return values;
}();

}

std::string to_hex(ByteView bytes) {
  std::string hex(bytes.size() * 2, '\0');
  // libsodium also writes a closing zero, which falls on the string's own terminator; hence the +
  // 1.
  sodium_bin2hex(hex.data(), hex.size() + 1, bytes.data(), bytes.size());
  return hex;
}

std::optional<Bytes> from_hex(std::string_view hex) {
  Bytes bytes(hex.size() / 2);
  if (hex.empty()) return bytes;
  // Without a pointer for the end of parsing, libsodium fails at the first character that is no
  // hex digit instead of stopping there.
  if (hex.size() % 2 != 0 ||
      sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, nullptr, nullptr) != 0) {
    return std::nullopt;
  }
  return bytes;
}

std::string to_base64(ByteView bytes) {
  // Filled with padding beforehand, so digits that the last group does not write are already "=".
  std::string base64((bytes.size() + 2) / 3 * 4, '=');
  for (size_t in = 0, out = 0; in < bytes.size(); in += 3, out += 4) {
    const size_t count = std::min<size_t>(3, bytes.size() - in);
    uint32_t group = 0;
    for (size_t i = 0; i < count; ++i) group |= uint32_t{bytes[in + i]} << (16 - 8 * i);
    // A group of n bytes gives n + 1 digits: the single byte 0x41 gives 16 and 16, hence "QQ==".
    for (size_t i = 0; i <= count; ++i) base64[out + i] = kBase64Digits[group >> (18 - 6 * i) & 0x3F];
  }
  return base64;
}

std::optional<Bytes> from_base64(std::string_view base64) {
  if (base64.size() % 4 != 0) return std::nullopt;
  // At most two are removed. A "=" anywhere else is no digit and fails below.
  base64.remove_suffix(base64.ends_with("==") ? 2 : base64.ends_with('=') ? 1 : 0);

  Bytes bytes;
  bytes.reserve(base64.size() / 4 * 3 + 2);
  uint32_t pending = 0;
  int bits = 0;
  for (uint8_t digit : bytes_of(base64)) {
    if (kBase64Values[digit] == kNoDigit) return std::nullopt;
    pending = pending << 6 | kBase64Values[digit];
    // A byte is taken as soon as 8 bits are there. "QUI=" has the values 16, 20 and 8: after 12
    // bits it gives 0x41, after 6 more 0x42, and the 2 bits left over are dropped. Older bits
    // shifted out of pending were already used.
    if ((bits += 6) >= 8) bytes.push_back(static_cast<uint8_t>(pending >> (bits -= 8)));
  }
  return bytes;
}

}
