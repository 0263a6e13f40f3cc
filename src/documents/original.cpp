#include "documents/original.h"

#include "base/error.h"
#include "base/text.h"
#include "db/folder.h"
#include "vault/blobs.h"

namespace quelmor::documents {
namespace {

SecretBytes read_within_limit(const fs::path& path, auto reword) {
  const AppError too_large("document.too_large", "That file is larger than 50 MB.");
  std::error_code unknown;
  if (const auto size = fs::file_size(path, unknown); !unknown && size > kLargestFile) throw too_large;

  SecretBytes bytes;
  try {
    // The file may have grown since, or have stated a size that is not its own.
    bytes = files::read_secret(path, kLargestFile + 1);
  } catch (const AppError& error) {
    throw reword(error);
  }
  if (bytes.size() > kLargestFile) throw too_large;
  return bytes;
}

// A stored path holds U+FFFD where a file's name was not UTF-8. Such a name is found again as the one
// entry of its folder that reads the same; the scan lets no two names of a folder read alike.
std::optional<fs::path> entry_named(const fs::path& folder, std::string_view name) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(folder / name, error)) || name.find("\uFFFD") == name.npos) {
    return folder / name;
  }
  std::optional<fs::path> found;
  for (fs::directory_iterator entry(folder, error); !error && entry != end(entry); entry.increment(error)) {
    if (text::repaired(entry->path().filename().native()) != name) continue;
    if (found) return std::nullopt;
    found = entry->path();
  }
  return found;
}

}

SecretBytes read_file(const fs::path& path) {
  return read_within_limit(path, [](const AppError& error) { return error; });
}

SecretBytes read_file(const fs::path& path, const AppError& unreadable) {
  return read_within_limit(path, [&](const AppError&) { return unreadable; });
}

std::optional<fs::path> resolve(const fs::path& folder, std::string_view rel_path) {
  std::error_code error;
  const fs::path root = fs::canonical(folder, error);
  if (error) return std::nullopt;
  fs::path written = root;
  for (const std::string_view name : text::split(rel_path, "/")) {
    const auto entry = entry_named(written, name);
    if (!entry) return std::nullopt;
    written = *entry;
  }
  const fs::path file = fs::canonical(written, error);
  if (error || std::ranges::mismatch(root, file).in1 != root.end()) return std::nullopt;
  return file;
}

SecretBytes original_of(vault::Vault& vault, db::Id workspace_id, const Document& document) {
  if (!document.blob_id.empty()) {
    return vault::blobs::get(vault.folder(), vault.blob_key(), workspace_id, document.blob_id);
  }
  const AppError missing("document.source_missing",
                         "The file is no longer in the workspace's folder, and no copy was kept.");
  const auto link = db::folder::get(vault.conn(), workspace_id);
  const auto file = link && document.source_path ? resolve(link->path, *document.source_path) : std::nullopt;
  if (!file) throw missing;
  return read_file(*file, missing);
}

}
