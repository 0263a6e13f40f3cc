/*
 * Decodes, encodes and measures UTF-8. Multibyte characters go through one decoder, which moves on
 * by a single byte when a sequence is malformed, so a walk over any text ends. Reading backwards
 * first finds a likely start, then checks it by decoding forwards.
 */
#include "base/utf8.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace quelmor::text {
namespace {

// Negative for a malformed sequence.
UChar32 decode(std::string_view text, size_t& offset) {
  const uint8_t* bytes = bytes_of(text).data() + offset;
  const auto available = static_cast<int32_t>(std::min<size_t>(U8_MAX_LENGTH, text.size() - offset));
  int32_t used = 0;
  UChar32 c;
  U8_NEXT(bytes, used, available, c);
  // U8_NEXT may have passed several bytes of a broken sequence, but only one is given up: E2 82 41
  // reads as two U+FFFD and "A".
  offset += c < 0 ? 1 : used;
  return c;
}

bool eight_ascii_at(std::string_view text, size_t offset) {
  uint64_t word;
  if (text.size() - offset < sizeof word) return false;
  std::memcpy(&word, &text[offset], sizeof word);
  // Tests the top bit of all eight bytes at once, whatever the byte order.
  return (word & 0x8080808080808080) == 0;
}

}

Char multibyte_char_at(std::string_view text, size_t offset) {
  size_t end = offset;
  const UChar32 c = decode(text, end);
  return {c < 0 ? kReplacementChar : static_cast<char32_t>(c), offset, end};
}

Char char_before(std::string_view text, size_t offset) {
  const Char c = char_at(text, floor_boundary(text, offset - 1));
  // After "a" and a stray 80, offset 2 leads back to "a", which ends at 1, so the stray byte is
  // returned by itself.
  return c.end == offset ? c : Char{kReplacementChar, offset - 1, offset};
}

void append(std::string& text, char32_t c) {
  if (c < 0x80) return text.push_back(static_cast<char>(c));
  // The macro below checks nothing, so values that UTF-8 cannot hold are replaced first.
  if (c > 0x10FFFF || U_IS_SURROGATE(c)) c = kReplacementChar;
  char bytes[U8_MAX_LENGTH];
  size_t size = 0;
  U8_APPEND_UNSAFE(bytes, size, c);
  text.append(bytes, size);
}

bool is_utf8(std::string_view bytes) {
  for (size_t offset = 0; offset < bytes.size();) {
    if (eight_ascii_at(bytes, offset)) {
      offset += 8;
    } else if (decode(bytes, offset) < 0) {
      return false;
    }
  }
  return true;
}

std::string repaired(std::string_view bytes) {
  return is_utf8(bytes) ? std::string(bytes) : to_utf8(to_utf32(bytes));
}

size_t floor_boundary(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  // At most three steps, as many as a character has continuation bytes, so a long run of stray
  // ones is not walked through.
  for (int steps = 1; steps < U8_MAX_LENGTH && offset > 0 && !is_boundary(text, offset); ++steps) --offset;
  return offset;
}

size_t count_chars(std::string_view text) {
  return std::ranges::distance(Chars(text));
}

size_t count_utf16(std::string_view text) {
  size_t units = 0;
  for (Char c : Chars(text)) units += U16_LENGTH(c.value);
  return units;
}

size_t offset_of_char(std::string_view text, size_t chars) {
  for (Char c : Chars(text)) {
    // For one character of "éa" the count reaches 0 at "a", so the result is 2.
    if (chars-- == 0) return c.start;
  }
  return text.size();
}

std::string_view first_chars(std::string_view text, size_t count) {
  return text.substr(0, offset_of_char(text, count));
}

std::string_view last_chars(std::string_view text, size_t count) {
  size_t start = text.size();
  for (; count > 0 && start > 0; --count) start = char_before(text, start).start;
  return text.substr(start);
}

std::u32string to_utf32(std::string_view text) {
  std::u32string result;
  for (Char c : Chars(text)) result += c.value;
  return result;
}

std::u16string to_utf16(std::string_view text) {
  std::u16string result;
  for (Char c : Chars(text)) {
    char16_t units[U16_MAX_LENGTH];
    size_t size = 0;
    U16_APPEND_UNSAFE(units, size, c.value);
    result.append(units, size);
  }
  return result;
}

std::string to_utf8(std::u32string_view text) {
  std::string result;
  for (char32_t c : text) append(result, c);
  return result;
}

}
