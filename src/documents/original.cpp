#include "documents/original.h"

#include "base/error.h"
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

}

SecretBytes read_file(const fs::path& path) {
  return read_within_limit(
      path, [](const AppError& error) { return AppError(error.code, "The file could not be opened."); });
}

SecretBytes read_file(const fs::path& path, const AppError& unreadable) {
  return read_within_limit(path, [&](const AppError&) { return unreadable; });
}

std::optional<fs::path> resolve(const fs::path& folder, std::string_view rel_path) {
  std::error_code error;
  const fs::path root = fs::canonical(folder, error);
  if (error) return std::nullopt;
  const fs::path file = fs::canonical(root / rel_path, error);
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
