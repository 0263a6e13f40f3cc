/*
 * Turns 20 random bytes into 32 symbols that a user can write down, reads them back, and derives a
 * sealing key from them. The 160 bits fill 32 symbols of 5 bits exactly, so there is no padding.
 * `parse` and `display` both take the highest bit first and must stay in step.
 */
#include "vault/recovery.h"

#include "base/error.h"
#include "base/text.h"
#include "vault/key.h"

namespace quelmor::vault {
namespace {

constexpr std::string_view kInfoLabel = "quelmor/recovery-key/v1";
// A symbol's position is its value, so a different order would misread keys that users have
// already saved.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr size_t kSymbols = 32;
constexpr size_t kBitsPerSymbol = 5;
constexpr size_t kSymbolsPerGroup = 4;

AppError malformed() {
  return {"vault.recovery_key_format",
          "That is not a whole recovery key. It has 32 letters and numbers, in eight groups of four."};
}

// Maps "o" to 0 and "l" to 1, while "U", which is not in the alphabet, throws. The ASCII test
// comes first, so the later cast to `char` loses nothing.
size_t value_of(char32_t symbol) {
  if (!text::is_ascii_alnum(symbol)) throw malformed();
  if (symbol >= 'a') symbol -= 'a' - 'A';
  if (symbol == 'I' || symbol == 'L') return 1;
  if (symbol == 'O') return 0;
  const size_t value = kAlphabet.find(static_cast<char>(symbol));
  if (value == std::string_view::npos) throw malformed();
  return value;
}

}

RecoveryKey RecoveryKey::random() {
  RecoveryKey key;
  key.bytes_ = SecretArray<20>::random();
  return key;
}

RecoveryKey RecoveryKey::parse(const SecretString& typed) {
  RecoveryKey key;
  const auto bytes = key.bytes_.expose_for_writing();
  size_t bit = 0;
  for (text::Char c : text::Chars(typed.expose(SecretAccess::granted()))) {
    if (c.value == '-' || text::is_space(c.value)) continue;
    // Tested before the symbol is stored, because a 33rd one would be written past the last byte.
    if (bit == kSymbols * kBitsPerSymbol) throw malformed();
    const size_t value = value_of(c.value);
    for (size_t place = kBitsPerSymbol; place-- > 0; ++bit) {
      // A second symbol "Z", value 31, covers bits 5 to 9: it sets the low three bits of byte 0
      // and the top two of byte 1. Bits are only ever set, so the array must start as zeros.
      bytes[bit / 8] |= (value >> place & 1) << (7 - bit % 8);
    }
  }
  if (bit != kSymbols * kBitsPerSymbol) throw malformed();
  return key;
}

SecretString RecoveryKey::display() const {
  SecretString shown;
  const auto bytes = bytes_.expose(SecretAccess::granted());
  for (size_t symbol = 0, bit = 0; symbol < kSymbols; ++symbol) {
    if (symbol > 0 && symbol % kSymbolsPerGroup == 0) shown.append("-");
    size_t value = 0;
    for (size_t i = 0; i < kBitsPerSymbol; ++i, ++bit)
      value = value << 1 | (bytes[bit / 8] >> (7 - bit % 8) & 1);
    shown.append(kAlphabet.substr(value, 1));
  }
  return shown;
}

Key RecoveryKey::kek(std::string_view vault_id) const {
  // The vault id is the salt, so the same recovery key would give a different sealing key for
  // another vault.
  return key::expand(bytes_.expose(SecretAccess::granted()), bytes_of(vault_id), kInfoLabel);
}

}
