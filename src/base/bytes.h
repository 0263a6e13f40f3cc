// Binary data, and its text forms.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelmor {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline ByteView bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The same memory as characters; nothing says that they are UTF-8.
inline std::string_view chars_of(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes copy_of(ByteView bytes) {
  return {bytes.begin(), bytes.end()};
}

// Written in lower case, read in either.
std::string to_hex(ByteView bytes);
std::optional<Bytes> from_hex(std::string_view hex);

// The standard alphabet, with padding.
std::string to_base64(ByteView bytes);
std::optional<Bytes> from_base64(std::string_view base64);

}
