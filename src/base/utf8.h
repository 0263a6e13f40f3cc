// UTF-8, and the three units in which text is measured: bytes (every offset in the core), characters
// (code points: edits and length limits) and UTF-16 units (the PDF library, and the limits of spreadsheets).
//
// Nothing here fails on malformed text: a stray byte reads as one U+FFFD.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace quelmor::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// One character of a text, and the bytes that it takes there.
struct Char {
  char32_t value;
  size_t start;
  size_t end;
};

Char multibyte_char_at(std::string_view text, size_t offset);

// The character that starts at `offset`, which is less than the text's size.
inline Char char_at(std::string_view text, size_t offset) {
  const auto lead = static_cast<unsigned char>(text[offset]);
  return lead < 0x80 ? Char{lead, offset, offset + 1} : multibyte_char_at(text, offset);
}

// The character that ends at `offset`, which is greater than 0.
Char char_before(std::string_view text, size_t offset);

// for (Char c : Chars(text)) ...
class Chars {
 public:
  struct Iterator {
    using difference_type = ptrdiff_t;
    using value_type = Char;

    Char operator*() const { return current; }
    Iterator& operator++() { return *this = at(text, current.end); }
    Iterator operator++(int) { return std::exchange(*this, at(text, current.end)); }
    bool operator==(const Iterator& other) const { return current.start == other.current.start; }

    std::string_view text;
    Char current;
  };

  explicit Chars(std::string_view text) : text_(text) {}
  Iterator begin() const { return at(text_, 0); }
  Iterator end() const { return at(text_, text_.size()); }

 private:
  static Iterator at(std::string_view text, size_t offset) {
    return {text, offset < text.size() ? char_at(text, offset) : Char{0, offset, offset}};
  }

  std::string_view text_;
};

void append(std::string& text, char32_t c);

bool is_utf8(std::string_view bytes);

// The bytes with U+FFFD for whatever is not UTF-8.
std::string repaired(std::string_view bytes);

// True at the start of a character and at the end of the text; false beyond it.
inline bool is_boundary(std::string_view text, size_t offset) {
  return offset < text.size() ? (text[offset] & 0xC0) != 0x80 : offset == text.size();
}

// The nearest boundary at or before `offset`.
size_t floor_boundary(std::string_view text, size_t offset);

size_t count_chars(std::string_view text);
size_t count_utf16(std::string_view text);

// The byte offset after that many characters; the text's size when it is shorter.
size_t offset_of_char(std::string_view text, size_t chars);

// At most `count` characters from the start, or from the end.
std::string_view first_chars(std::string_view text, size_t count);
std::string_view last_chars(std::string_view text, size_t count);

std::u32string to_utf32(std::string_view text);
std::u16string to_utf16(std::string_view text);
std::string to_utf8(std::u32string_view text);

}
