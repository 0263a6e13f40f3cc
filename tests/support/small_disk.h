// A file system of its own for one test, to fill up or make read-only. Only root may mount one, and not in
// every container: elsewhere `SmallDisk::possible` is false.
#pragma once

#include "support/temp_folder.h"

namespace quelmor::test {

class SmallDisk {
 public:
  static bool possible();

  explicit SmallDisk(size_t bytes);
  SmallDisk(const SmallDisk&) = delete;
  ~SmallDisk();

  const fs::path& path() const { return place_.path(); }
  fs::path operator/(const fs::path& name) const { return path() / name; }

  // Fills it with one file until only `free` bytes are left.
  void fill_leaving(size_t free);
  // Fills it with empty files until no more can be made, however much room is left.
  void fill_with_files();
  void make_read_only();

 private:
  TempFolder place_;
};

}
