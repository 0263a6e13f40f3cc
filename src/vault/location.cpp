/*
 * Converts between folder paths and the text that users write for them. The home folder is looked
 * up on each call, and without one, paths pass through unchanged.
 */
#include "vault/location.h"

#include "base/text.h"
#include "vault/header.h"

namespace quelmor::vault {
namespace {

std::optional<fs::path> home_folder() {
  for (const char* name : {"HOME", "USERPROFILE"}) {
    if (const auto value = files::environment(name); value && text::is_utf8(*value)) return *value;
  }
  return std::nullopt;
}

}

fs::path resolve(std::string_view written) {
  written = text::trim(written);
  const auto home = home_folder();
  return home && written.starts_with("~/") ? *home / written.substr(2) : fs::path(written);
}

std::string abbreviate(const fs::path& folder) {
  // With the home folder "/home/u", "/home/u/a.vault" becomes "~/a.vault" and "/home/u" becomes
  // "~/". For "/srv/a.vault" the relative path starts with "..", so the folder is returned as
  // given.
  const fs::path inside = folder.lexically_relative(home_folder().value_or(""));
  if (!folder.is_absolute() || inside.empty() || *inside.begin() == "..") return folder;
  return inside == "." ? "~/" : "~/" + inside.string();
}

std::string default_path() {
  constexpr auto kOlderDefault = "~/Tarnwick/personal.vault";
  return files::is_file(resolve(kOlderDefault) / kHeaderFile) ? kOlderDefault : "~/Quelmor AI/personal.vault";
}

}
