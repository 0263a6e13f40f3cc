// The folder of a vault that is being created. It is claimed only when empty, and unless the creation
// succeeds, exactly what was made for it is removed again.
#pragma once

#include <vector>

#include "base/files.h"

namespace quelmor::vault {

inline constexpr std::string_view kDatabaseFile = "vault.db";

class NewFolder {
 public:
  // Makes the folder, its missing parents and its folder of blobs. Throws "vault.exists".
  explicit NewFolder(const fs::path& given);
  NewFolder(const NewFolder&) = delete;
  ~NewFolder() { undo(); }

  const fs::path& path() const { return path_; }
  void keep() { made_.clear(); }

 private:
  void claim(const fs::path& folder);
  void undo();

  fs::path path_;
  std::vector<fs::path> made_;  // outermost first
};

}
