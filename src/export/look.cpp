/*
 * Recognises a PNG by its signature, its leading IHDR chunk and a width and height that are not
 * zero.
 */
#include "export/look.h"

namespace quelmor::exports {

bool is_png(ByteView bytes) {
  // The length is given because a string view made from the bare literal would stop at its first
  // null character.
  constexpr std::string_view kZero("\0\0\0\0", 4);
  const std::string_view file = chars_of(bytes);
  return file.size() >= 24 && file.starts_with("\x89PNG\r\n\x1A\n") && file.substr(12, 4) == "IHDR" &&
         file.substr(16, 4) != kZero && file.substr(20, 4) != kZero;
}

}
