/*
 * Stores each document as blobs/<workspace>/<id>.bin inside the vault: one version byte, then the
 * sealed content. Paths are built through folder_of and path_of, which check the ids first, so no
 * function here touches a file under an unchecked name. The clean-up functions work on file names
 * and dates alone and need no key.
 */
#include "vault/blobs.h"

#include "base/error.h"
#include "base/ids.h"
#include "base/text.h"
#include "platform/crypto.h"

namespace quelmor::vault::blobs {
namespace {

constexpr uint8_t kFormatVersion = 1;
constexpr std::string_view kLabel = "quelmor/blob/v1";

bool is_id(std::string_view id) {
  // Neither a dot nor a slash is allowed, so "3f2a-91" passes while ".." and "a/b" do not, and an
  // id stays a single path component.
  return !id.empty() && id.find_first_not_of("0123456789abcdefABCDEF-") == std::string_view::npos;
}

std::string_view checked(std::string_view id) {
  if (!is_id(id)) throw AppError("blob.id", "That document reference is not valid.");
  return id;
}

fs::path folder_of(const fs::path& vault, std::string_view workspace_id) {
  return vault / kFolder / checked(workspace_id);
}

std::string associated_data(std::string_view workspace_id, std::string_view id) {
  // No valid id contains the separator, so different pairs cannot run together: "ab" with "c"
  // gives "ab|c", "a" with "bc" gives "a|bc".
  return text::concat(kLabel, '|', workspace_id, '|', id);
}

}

fs::path path_of(const fs::path& vault, std::string_view workspace_id, std::string_view id) {
  return folder_of(vault, workspace_id) / text::concat(checked(id), ".bin");
}

std::string put(const fs::path& vault, const Key& key, std::string_view workspace_id, ByteView bytes) {
  const std::string id = ids::new_id();
  const fs::path path = path_of(vault, workspace_id, id);
  // The version byte stays outside the sealed part, so that get can read it before unsealing and
  // then skip it.
  Bytes content{kFormatVersion};
  if (!crypto::seal(content, key, associated_data(workspace_id, id), bytes)) {
    throw AppError("blob.seal", "The document could not be encrypted.");
  }
  files::make_private_folders(path.parent_path());
  // The ".partial" ending is how remove_unrecorded recognises a write that was cut short.
  files::replace(path, fs::path(path).replace_extension(".partial"), content);
  return id;
}

SecretBytes get(const fs::path& vault, const Key& key, std::string_view workspace_id, std::string_view id) {
  const Bytes content = files::read(path_of(vault, workspace_id, id));
  // An empty file, another version and a failed unsealing all end in the same error below.
  if (!content.empty() && content.front() == kFormatVersion) {
    auto bytes = crypto::unseal(key, associated_data(workspace_id, id), ByteView(content).subspan(1));
    if (bytes) return std::move(*bytes);
  }
  throw AppError("blob.unreadable",
                 "The stored document could not be opened. It may have been altered or moved.");
}

void remove(const fs::path& vault, std::string_view workspace_id, std::string_view id) {
  std::error_code error;
  fs::remove(path_of(vault, workspace_id, id), error);
  if (error) throw file_error(error);
}

std::vector<std::string> folders(const fs::path& vault) {
  std::vector<std::string> names;
  std::error_code error;
  // If the folder does not exist, the error code takes the failure and the list comes back empty.
  for (const auto& entry : fs::directory_iterator(vault / kFolder, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory(error) && is_id(name)) names.push_back(name);
  }
  return names;
}

size_t remove_unrecorded(const fs::path& vault, std::string_view workspace_id,
                         const std::set<std::string>& kept, fs::file_time_type recorded_before) {
  size_t removed = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder_of(vault, workspace_id), error)) {
    const fs::path& file = entry.path();
    const bool unfinished = file.extension() == ".partial";
    // The date spares a blob whose store has yet to record it. When the date cannot be read, the
    // call returns the earliest possible time, which would pass as old, hence the test of the
    // error after it.
    const bool unrecorded = file.extension() == ".bin" && !kept.contains(file.stem().string()) &&
                            entry.last_write_time(error) < recorded_before && !error;
    if ((unfinished || unrecorded) && entry.is_regular_file(error) && fs::remove(file, error)) ++removed;
  }
  return removed;
}

void remove_workspace(const fs::path& vault, std::string_view workspace_id) {
  std::error_code error;
  fs::remove_all(folder_of(vault, workspace_id), error);
  if (error) throw file_error(error);
}

}
