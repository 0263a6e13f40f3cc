#include "vault/new_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ranges>

#include "base/scope.h"
#include "vault/blobs.h"
#include "vault/header.h"

namespace quelmor::vault {
namespace {

AppError occupied() {
  return {"vault.exists", "A vault already exists at this location."};
}

}

NewFolder::NewFolder(const fs::path& given) {
  if (given.empty()) throw not_found();
  OnFailure clean_up([&] { undo(); });
  try {
    // "a.vault/new/.." does not exist yet, but it leads to a folder that does.
    const fs::path folder = fs::weakly_canonical(fs::absolute(given));
    claim(folder);
    path_ = fs::exists(given) && fs::equivalent(given, folder) ? given : folder;
  } catch (const fs::filesystem_error& error) {
    throw file_error(error.code());
  }
}

void NewFolder::claim(const fs::path& folder) {
  if (fs::exists(folder) && fs::directory_iterator(folder) != fs::directory_iterator()) throw occupied();

  for (fs::path above = folder; !fs::exists(fs::symlink_status(above)); above = above.parent_path()) {
    made_.insert(made_.begin(), above);
  }
  files::make_folders(folder.parent_path());
  files::make_private_folders(folder);
  if (!files::make_private(folder)) throw file_error(make_error_code(std::errc::permission_denied));

  // Of two creations at once, only one can make this.
  if (::mkdir((folder / blobs::kFolder).c_str(), 0700) != 0) {
    if (errno == EEXIST) throw occupied();
    throw file_error({errno, std::generic_category()});
  }
  for (auto name : {blobs::kFolder, kHeaderFile, kDatabaseFile}) made_.push_back(folder / name);

  // The database would be made readable by all.
  const files::Descriptor database(
      ::open((folder / kDatabaseFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (database.get() < 0) throw file_error({errno, std::generic_category()});
}

void NewFolder::undo() {
  // Never recursive: a folder goes only when nothing is left in it.
  std::error_code ignored;
  for (const fs::path& path : made_ | std::views::reverse) fs::remove(path, ignored);
}

}
