// Files kept whole in the vault, one encrypted file each. A blob is bound to its workspace and id: moved
// or renamed, it no longer opens. An id that could change what a path means throws "blob.id".
#pragma once

#include "base/files.h"
#include "base/secret.h"

namespace quelmor::vault::blobs {

inline constexpr std::string_view kFolder = "blobs";

fs::path path_of(const fs::path& vault, std::string_view workspace_id, std::string_view id);

// Returns the new blob's id once the file is durable. The key is `Vault::blob_key`.
std::string put(const fs::path& vault, const Key& key, std::string_view workspace_id, ByteView bytes);

// Throws "blob.unreadable" when the file was altered.
SecretBytes get(const fs::path& vault, const Key& key, std::string_view workspace_id, std::string_view id);

// What is already gone is no error.
void remove(const fs::path& vault, std::string_view workspace_id, std::string_view id);
void remove_workspace(const fs::path& vault, std::string_view workspace_id);

}
