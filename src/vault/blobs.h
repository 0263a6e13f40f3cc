// Files kept whole in the vault, one encrypted file each. A blob is bound to its workspace and id: moved
// or renamed, it no longer opens. An id that could change what a path means throws "blob.id".
#pragma once

#include <set>
#include <vector>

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

// The names of the folders that hold blobs: workspace ids, and whatever else a caller stored under. A
// folder whose name is no id is not one of them.
std::vector<std::string> folders(const fs::path& vault);

// Removes what a store that was cut short left in the folder: every file that was still being written,
// and every blob that is not among `kept` and was written before `recorded_before`, by when its store, had
// it finished, would have recorded it. Returns how many files went.
size_t remove_unrecorded(const fs::path& vault, std::string_view workspace_id,
                         const std::set<std::string>& kept, fs::file_time_type recorded_before);

}
