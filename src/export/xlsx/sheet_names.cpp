/*
 * Turns a title into a sheet name: characters that Excel forbids become word breaks, the rest is
 * cut to 31 UTF-16 units, and a name whose lower-case form is already in taken_ gets a number.
 */
#include "export/xlsx/sheet_names.h"

#include "base/text.h"
#include "export/office.h"

namespace quelmor::exports {
namespace {

constexpr size_t kMaxLength = 31;

bool separates(char32_t c) {
  return text::is_space(c) || text::is_control(c) ||
         std::u32string_view(U"[]:*?/\\").find(c) != std::u32string_view::npos;
}

bool is_apostrophe(char32_t c) {
  return c == '\'';
}

// Excel counts UTF-16 units, so an emoji takes two places.
std::string_view cut(std::string_view name, size_t length) {
  // A character takes at least one unit, so this first cut cannot drop too much. 31 emoji still
  // count 62, and the loop takes off 16 of them to end at 30.
  name = text::first_chars(name, length);
  while (text::count_utf16(name) > length) name = name.substr(0, text::char_before(name, name.size()).start);
  return name;
}

}

std::string SheetNames::sheet_name(std::string_view title) {
  const std::string words = text::join(text::words(office::storable(title), separates), " ");
  std::string stem(text::trim_end(cut(text::trim_start(words, is_apostrophe), kMaxLength), is_apostrophe));
  if (stem.empty() || text::ascii_lower(stem) == "history") stem = text::concat("Table ", taken_.size() + 1);

  std::string name = stem;
  for (int copy = 2; !taken_.insert(text::lower(name)).second; ++copy) {
    // The stem is cut again to make room: " (2)" takes 4 units, which leaves 27.
    const std::string suffix = text::concat(" (", copy, ')');
    name = text::concat(text::trim_end(cut(stem, kMaxLength - suffix.size())), suffix);
  }
  return name;
}

}
