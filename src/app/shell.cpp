/*
 * Settles paths for the shell's callers: the extension of a file to save, and the folder for the
 * app's data.
 */
#include "app/shell.h"

#include "base/text.h"

namespace quelmor {

fs::path Dialog::completed(fs::path chosen) const {
  if (kind != DialogKind::Save || filters.empty() || filters.front().extensions.empty()) return chosen;
  const std::string file_name = text::ascii_lower(chosen.filename().string());
  for (const FileFilter& filter : filters) {
    for (const std::string& extension : filter.extensions) {
      if (file_name.ends_with("." + extension)) return chosen;
    }
  }
  // Appended, not replaced: with the single extension "pdf", "notes.v2" becomes "notes.v2.pdf",
  // while "Report.PDF" was already returned unchanged above.
  return chosen += "." + filters.front().extensions.front();
}

fs::path data_folder(Shell& shell) {
  auto folder = shell.find_data_folder();
  if (!folder) throw AppError("app.path", "The app's data folder could not be found.");
  return *folder;
}

std::optional<fs::path> xdg_data_folder() {
  constexpr auto kIdentifier = "com.tarnwick.desktop";
  // An unset variable gives an empty path, which is not absolute, so it falls through to HOME just
  // as a relative one does.
  if (const fs::path data = files::environment("XDG_DATA_HOME").value_or(""); data.is_absolute()) {
    return data / kIdentifier;
  }
  if (const fs::path home = files::environment("HOME").value_or(""); home.is_absolute()) {
    return home / ".local/share" / kIdentifier;
  }
  return std::nullopt;
}

}
