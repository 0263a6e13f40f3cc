// The house style: a Word document or template of the user's organisation, into which Word exports are
// poured. Its parts are edited as text, so that whatever is not touched stays byte for byte.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace quelmor::exports::house {

inline constexpr size_t kMaxFileBytes = 25 * 1024 * 1024;

struct Summary {
  static constexpr std::array json_keep_null{"body_font", "heading_font"};

  std::optional<std::string> body_font;
  std::optional<std::string> heading_font;
  bool header = false;
  bool footer = false;
  bool logo = false;  // a header holds a picture
};

// Throws "house_style.not_usable" for anything but a Word document or template without macros.
Summary check(ByteView file);

// The house-style file with the body of `generated`, which `docx_with` made without pictures. Headings and
// quotes take the house's styles of the same name; styles that it lacks, and the lists, are copied into
// it. Throws "house_style.not_usable" for a fault of the first file and "export.write" for any other.
Bytes apply(ByteView file, ByteView generated);

}
