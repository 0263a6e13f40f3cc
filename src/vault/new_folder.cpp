#include "vault/new_folder.h"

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
  files::make_folders(folder);

  // Of two creations at once, only one can make this.
  if (!fs::create_directory(folder / blobs::kFolder)) throw occupied();
  for (auto name : {blobs::kFolder, kHeaderFile, kDatabaseFile}) made_.push_back(folder / name);
}

void NewFolder::undo() {
  // Never recursive: a folder goes only when nothing is left in it.
  std::error_code ignored;
  for (const fs::path& path : made_ | std::views::reverse) fs::remove(path, ignored);
}

}
