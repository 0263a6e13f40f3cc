// Listing the files of a workspace's folder that can become documents. It reads names and metadata only,
// follows no link, and leaves out hidden files, empty ones and the folders that programs keep.
#pragma once

#include <set>

#include "base/files.h"
#include "models/progress.h"

namespace quelmor::folder {

struct FolderFile {
  std::string rel_path;  // as text, with U+FFFD for what is not UTF-8
  fs::path abs_path;
  uint64_t size = 0;
  int64_t modified = 0;      // seconds since 1970
  uint32_t modified_ns = 0;  // and nanoseconds, as fine as the file system keeps them

  std::string name() const { return rel_path.substr(rel_path.rfind('/') + 1); }
};

struct Scan {
  std::vector<FolderFile> files;  // by `rel_path`, which no two share
  std::vector<Skipped> skipped;   // those that the user should hear of, in the order met

  // What is there but was not listed, or not to its end. A folder's path ends in "/".
  std::set<std::string, std::less<>> passed_over;

  // For a path that is not among `files`: whether the scan saw that no such file exists.
  bool rules_out(std::string_view rel_path) const;
};

// Throws "folder.missing", or "folder.scan" when the root cannot be listed.
Scan scan(const fs::path& root);

}
