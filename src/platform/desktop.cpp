/*
 * Hands files to the desktop by running its command-line helpers, `dbus-send` and `xdg-open`.
 * Revealing a file tries the file manager's D-Bus interface first and falls back to opening the
 * folder.
 */
#include "platform/desktop.h"

#include "base/bytes.h"
#include "base/text.h"
#include "platform/process.h"

namespace quelmor::desktop {
namespace {

// Escapes more than an address needs: dbus-send would split the text at a comma.
std::string address_of(const std::filesystem::path& file) {
  std::string address = "file://";
  for (const uint8_t byte : bytes_of(file.native())) {
    if (text::is_ascii_alnum(byte) || byte == '/' || byte == '.') {
      address += static_cast<char>(byte);
    } else {
      address += '%' + to_hex({&byte, 1});
    }
  }
  return address;
}

// `--print-reply` makes dbus-send wait for the answer, so its exit code tells whether the call
// succeeded. Without it, a missing file manager would go unnoticed and `reveal` would not fall
// back.
bool select_in_file_manager(const std::filesystem::path& file) {
  const auto outcome = process::run(
      {"dbus-send",
       {"--session", "--print-reply", "--reply-timeout=5000", "--dest=org.freedesktop.FileManager1",
        "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
        "array:string:" + address_of(file), "string:"}},
      "");
  return outcome && outcome->exit_code == 0;
}

}

bool open(const std::filesystem::path& file) {
  return process::launch({"xdg-open", {file.string()}});
}

bool reveal(const std::filesystem::path& file) {
  return select_in_file_manager(file) || open(file.parent_path());
}

}
