// A document's own file: as the user has it on disk, or as the vault keeps it.
#pragma once

#include "models/document.h"
#include "vault/vault.h"

namespace quelmor::documents {

inline constexpr uint64_t kLargestFile = 50 * 1024 * 1024;

// Throws "document.too_large", or the `file_error` of the file.
SecretBytes read_file(const fs::path& path);

// The same with `unreadable` thrown in place of a file error.
SecretBytes read_file(const fs::path& path, const AppError& unreadable);

// The canonical path of a file of the folder; absent when it is gone, or when ".." or a link leads outside.
std::optional<fs::path> resolve(const fs::path& folder, std::string_view rel_path);

// The vault's copy or, when none was kept, the file of the workspace's folder as it is now.
// Throws "document.source_missing".
SecretBytes original_of(vault::Vault& vault, db::Id workspace_id, const Document& document);

}
