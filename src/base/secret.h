// Holders of keys, passphrases and decrypted files. Each overwrites its memory before giving it back,
// and none can be printed or written as JSON by accident.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace quelmor {

// Overwrites with zeros in a way that the compiler may not leave out.
void wipe(void* memory, size_t size);

inline void wipe(std::string& text) {
  wipe(text.data(), text.size());
}

// For the C libraries that let their allocation functions be chosen: blocks of the C heap, overwritten as
// they are given back, also when a larger one takes a block's place.
void free_wiped(void* memory) noexcept;
void* realloc_wiped(void* memory, size_t size) noexcept;

// Takes the same time wherever the first difference lies.
bool same_secret(ByteView a, ByteView b);

// Fills from the system's random source; throws "vault.random".
void fill_random(std::span<uint8_t> bytes);

template <class T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) {}

  T* allocate(size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* memory, size_t count) {
    wipe(memory, count * sizeof(T));
    std::allocator<T>().deallocate(memory, count);
  }
  bool operator==(const WipingAllocator&) const = default;
};

// What a secret's `expose` asks for. Any code may name it, and every place that hands a secret on, or copies
// it into ordinary memory, must: `expose(SecretAccess::granted())` is there for a reader to find.
class SecretAccess {
 public:
  static SecretAccess granted() { return SecretAccess(); }

 private:
  SecretAccess() = default;
};

// Bytes in memory that is overwritten as it is given back. It is no range, so its bytes never pass as a
// ByteView unless `expose` is called.
class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(size_t size) : bytes_(size) {}
  explicit SecretBytes(ByteView bytes) : bytes_(bytes.begin(), bytes.end()) {}

  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  void resize(size_t size) { bytes_.resize(size); }
  void append(ByteView bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

  ByteView expose(SecretAccess) const { return bytes_; }
  // For the code that writes the bytes.
  std::span<uint8_t> expose_for_writing() { return bytes_; }

 private:
  std::vector<uint8_t, WipingAllocator<uint8_t>> bytes_;
};

class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string_view text) { append(text); }

  void append(std::string_view text) { bytes_.append(bytes_of(text)); }
  bool empty() const { return bytes_.empty(); }
  std::string_view expose(SecretAccess access) const { return chars_of(bytes_.expose(access)); }

 private:
  SecretBytes bytes_;
};

// A key of a fixed size. It starts as zeros, and its bytes leave only through `expose`.
template <size_t Size>
class SecretArray {
 public:
  SecretArray() = default;
  SecretArray(const SecretArray&) = default;
  SecretArray& operator=(const SecretArray&) = default;
  ~SecretArray() { wipe(); }

  static SecretArray random() {
    SecretArray secret;
    fill_random(secret.bytes_);
    return secret;
  }

  static constexpr size_t size() { return Size; }

  std::span<const uint8_t, Size> expose(SecretAccess) const { return bytes_; }
  // For the primitive that writes the key.
  std::span<uint8_t, Size> expose_for_writing() { return bytes_; }

  void wipe() { quelmor::wipe(bytes_.data(), Size); }

 private:
  std::array<uint8_t, Size> bytes_{};
};

using Key = SecretArray<32>;

// The same text gives the same digest under the same key; without the key, the digest tells nothing of the
// text, not even whether it is a given short one.
using Digest = std::array<uint8_t, 32>;
Digest keyed_digest(const Key& key, ByteView bytes);

// Lower-case hexadecimal digits, written straight into wiped memory.
SecretString secret_hex(ByteView bytes);

}
