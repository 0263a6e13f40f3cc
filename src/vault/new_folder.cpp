#include "vault/new_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <ranges>

#include "base/scope.h"
#include "vault/blobs.h"
#include "vault/header.h"

namespace quelmor::vault {
namespace {

constexpr std::string_view kUnfinished = ".unfinished";

AppError occupied() {
  return {"vault.exists", "A vault already exists at this location."};
}

AppError last_error() {
  return file_error({errno, std::generic_category()});
}

// All that a creation makes before its header, and that the next one may therefore clear.
bool is_leftover(const fs::path& name) {
  for (std::string_view made : {blobs::kFolder, kDatabaseFile, std::string_view("vault.db-journal"),
                                std::string_view("vault.json.tmp"), kUnfinished}) {
    if (name == made) return true;
  }
  return false;
}

bool holds_nothing(const fs::path& folder) {
  return fs::directory_iterator(folder) == fs::directory_iterator();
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

void NewFolder::keep() {
  std::error_code ignored;
  fs::remove(path_ / kUnfinished, ignored);
  mark_ = files::Descriptor();
  made_.clear();
}

void NewFolder::claim(const fs::path& folder) {
  if (fs::exists(folder) && !holds_nothing(folder) && !clear_unfinished(folder)) throw occupied();

  for (fs::path above = folder; !fs::exists(fs::symlink_status(above)); above = above.parent_path()) {
    made_.insert(made_.begin(), above);
  }
  files::make_folders(folder.parent_path());
  files::make_private_folders(folder);
  if (!files::make_private(folder)) throw file_error(make_error_code(std::errc::permission_denied));
  if (mark_.get() < 0) mark(folder);

  // Of two creations at once, only one can make this.
  if (::mkdir((folder / blobs::kFolder).c_str(), 0700) != 0)
    throw errno == EEXIST ? occupied() : last_error();
  for (auto name : {blobs::kFolder, kHeaderFile, kDatabaseFile}) made_.push_back(folder / name);

  // The database would be made readable by all.
  const files::Descriptor database(
      ::open((folder / kDatabaseFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (database.get() < 0) throw last_error();
}

void NewFolder::mark(const fs::path& folder) {
  mark_ = files::Descriptor(
      ::open((folder / kUnfinished).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (mark_.get() < 0) throw errno == EEXIST ? occupied() : last_error();
  made_.push_back(folder / kUnfinished);
  if (::flock(mark_.get(), LOCK_EX | LOCK_NB) != 0) throw occupied();
}

bool NewFolder::clear_unfinished(const fs::path& folder) {
  if (fs::exists(fs::symlink_status(folder / kHeaderFile))) return false;
  files::Descriptor mark(::open((folder / kUnfinished).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  // A creation that still runs holds the lock.
  if (mark.get() < 0 || ::flock(mark.get(), LOCK_EX | LOCK_NB) != 0) return false;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!is_leftover(entry.path().filename())) return false;
  }

  // Nothing is ever stored in the blobs of a vault before it has its header.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() != kUnfinished) fs::remove(entry.path());
  }
  mark_ = std::move(mark);
  made_.push_back(folder / kUnfinished);
  return true;
}

void NewFolder::undo() {
  // Never recursive: a folder goes only when nothing is left in it.
  std::error_code ignored;
  for (const fs::path& path : made_ | std::views::reverse) fs::remove(path, ignored);
}

}
