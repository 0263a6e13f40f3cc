// What a scan of the folder means for the documents that earlier runs stored from it.
#pragma once

#include "db/connection.h"
#include "folder/scan.h"
#include "models/document.h"

namespace quelmor::folder {

struct Work {
  FolderFile file;
  std::optional<Document> earlier;  // what the file was stored as
  bool reread = false;              // it looks unchanged, but an older reader made its text
};

struct Plan {
  std::vector<Work> work;        // the new files, the changed ones, then those to read again; each by path
  std::vector<Missing> missing;  // by path
  uint64_t unchanged = 0;
};

// Goes by size and time of change, to the nanosecond, without opening a file.
Plan plan(db::Connection& conn, db::Id workspace_id, const Scan& scan);

}
