// The folder of a vault that is being created. It is claimed only when empty, or when it holds what a
// creation that was cut short left, and unless the creation succeeds, exactly what was made for it is
// removed again.
//
// The folder is marked unfinished until `keep`. The header, which makes a folder a vault, is written last,
// so a folder that has the mark and no header was never a vault, and the next creation clears it.
#pragma once

#include <vector>

#include "base/files.h"

namespace quelmor::vault {

inline constexpr std::string_view kDatabaseFile = "vault.db";

class NewFolder {
 public:
  // Makes the folder, its missing parents, its folder of blobs and its empty database. Throws
  // "vault.exists".
  explicit NewFolder(const fs::path& given);
  NewFolder(const NewFolder&) = delete;
  ~NewFolder() { undo(); }

  const fs::path& path() const { return path_; }
  // Call once the header is written.
  void keep();

 private:
  void claim(const fs::path& folder);
  bool clear_unfinished(const fs::path& folder);
  void mark(const fs::path& folder);
  void undo();

  fs::path path_;
  std::vector<fs::path> made_;  // outermost first
  files::Descriptor mark_;      // locked while this creation runs
};

}
