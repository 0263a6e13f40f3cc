/*
 * Walks a folder tree and lists the regular files of a supported kind, within limits on size,
 * number and depth. walk() reads one folder and visit() decides on each name in it, calling walk()
 * again for a subfolder, while take() applies the limits to a file. Links, unreadable entries,
 * folders not entered and files refused go into passed_over, so that rules_out() does not call a
 * file gone that was merely not looked at.
 */
#include "folder/scan.h"

#include <sys/stat.h>

#include "base/error.h"
#include "base/lists.h"
#include "base/text.h"
#include "documents/kinds.h"
#include "documents/original.h"

namespace quelmor::folder {
namespace {

constexpr int kDeepestFolder = 32;
constexpr size_t kMostFiles = 20'000;
constexpr std::array kProgramFolders{"node_modules", "$RECYCLE.BIN", "System Volume Information",
                                     "__pycache__"};

bool is_hidden(std::string_view name) {
  return name.starts_with('.') || name.starts_with("~$");
}

bool is_program_folder(std::string_view name) {
  return lists::contains(kProgramFolders, name) || name.ends_with(".app");
}

bool is_supported(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot != name.npos && lists::contains(documents::kExtensions, text::ascii_lower(name.substr(dot + 1)));
}

class Walker {
 public:
  // `prefix` is the folder's own relative path. False when it could not be listed to its end.
  bool walk(const fs::path& folder, const std::string& prefix, int depth) {
    // The names are gathered before any subfolder is entered, so only one folder is open at a
    // time, however deep the walk goes. Sorting them lets the same folder give the same choice
    // each time, both at the file limit and between names that read alike.
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); entry != end(entry); entry.increment(error)) {
      names.push_back(entry->path().filename());
    }
    std::ranges::sort(names);
    for (const std::string& name : names) {
      // The path keeps the name's own bytes, so that the file can be opened, while the repaired
      // text goes into rel_path.
      if (!is_hidden(name)) visit(folder / name, prefix, text::repaired(name), depth);
    }
    return !error;
  }

  Scan scan;

 private:
  void visit(const fs::path& path, const std::string& prefix, const std::string& name, int depth) {
    const std::string rel_path = prefix + name;
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) {
      // What stood here before may have been a file or a folder, so both forms are kept.
      scan.passed_over.insert({rel_path, rel_path + '/'});
    } else if (S_ISDIR(status.st_mode)) {
      const bool enters = depth < kDeepestFolder && !is_program_folder(name);
      // A folder whose listing broke off keeps the files found so far, but its path is noted, so
      // nothing under it can be ruled out.
      if (!enters || !walk(path, rel_path + '/', depth + 1)) scan.passed_over.insert(rel_path + '/');
    } else if (S_ISREG(status.st_mode) && is_supported(name)) {
      const bool before_1970 = status.st_mtim.tv_sec < 0;
      FolderFile file{rel_path, path, static_cast<uint64_t>(status.st_size),
                      before_1970 ? 0 : status.st_mtim.tv_sec,
                      before_1970 ? 0U : static_cast<uint32_t>(status.st_mtim.tv_nsec)};
      if (!take(std::move(file))) scan.passed_over.insert(rel_path);
    }
  }

  bool take(FolderFile file) {
    const auto skip = [&](std::string reason) {
      scan.skipped.push_back({file.name(), std::move(reason)});
      return false;
    };
    if (file.size == 0) return false;
    if (file.size > documents::kLargestFile) return skip("larger than 50 MB");
    if (scan.files.size() == kMostFiles) return skip(text::concat("past the first ", kMostFiles, " files"));
    // Two names that are not UTF-8 can read alike, and every run would then store one of them again.
    if (!taken_.insert(file.rel_path).second) return skip("named like another file");
    scan.files.push_back(std::move(file));
    return true;
  }

  std::set<std::string> taken_;
};

}

bool Scan::rules_out(std::string_view rel_path) const {
  // For "a/b/c.pdf" this tries "a/", then "a/b/", and last the path itself.
  for (size_t slash = 0; (slash = rel_path.find('/', slash)) != rel_path.npos; ++slash) {
    if (passed_over.contains(rel_path.substr(0, slash + 1))) return false;
  }
  return !passed_over.contains(rel_path);
}

Scan scan(const fs::path& root) {
  if (!files::is_folder(root)) {
    throw AppError("folder.missing", "The workspace's folder cannot be found. Is the drive connected?");
  }
  // Looking up "." also fails in a folder whose names can be read but whose files cannot be reached.
  Walker walker;
  if (!files::is_folder(root / ".") || !walker.walk(root, "", 0)) {
    throw AppError("folder.scan", "The folder could not be read.");
  }
  // The walk's order differs: it enters folder "a" before it meets "a.pdf", but "a.pdf" sorts
  // before "a/x.pdf", because '.' comes before '/'.
  std::ranges::sort(walker.scan.files, {}, &FolderFile::rel_path);
  return std::move(walker.scan);
}

}
