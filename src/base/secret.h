// Holders of keys, passphrases and decrypted files. Each overwrites its memory before giving it back,
// and none can be printed or written as JSON by accident.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace quelmor {

// Overwrites with zeros in a way that the compiler may not leave out.
void wipe(void* memory, size_t size);

inline void wipe(std::string& text) {
  wipe(text.data(), text.size());
}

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

using SecretBytes = std::vector<uint8_t, WipingAllocator<uint8_t>>;

class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string_view text) { append(text); }

  void append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  bool empty() const { return bytes_.empty(); }
  std::string_view expose() const { return chars_of(bytes_); }

 private:
  SecretBytes bytes_;
};

// Starts as zeros.
template <size_t Size>
struct SecretArray : std::array<uint8_t, Size> {
  SecretArray() : std::array<uint8_t, Size>{} {}
  SecretArray(const SecretArray&) = default;
  SecretArray& operator=(const SecretArray&) = default;
  ~SecretArray() { wipe(this->data(), Size); }

  static SecretArray random() {
    SecretArray secret;
    fill_random(secret);
    return secret;
  }
};

using Key = SecretArray<32>;

}
