// Each workspace's link to a folder of documents.
#pragma once

#include "db/connection.h"

namespace quelmor::db::folder {

struct Folder {
  std::string path;
  bool keep_copies = true;  // its files are also stored in the vault
  std::optional<std::string> checked_at;
};
BOOST_DESCRIBE_STRUCT(Folder, (), (path, keep_copies, checked_at))

std::optional<Folder> get(Connection& conn, Id workspace_id);
// An existing link keeps its `checked_at`.
void set(Connection& conn, Id workspace_id, std::string_view path, bool keep_copies);
void clear(Connection& conn, Id workspace_id);
void mark_checked(Connection& conn, Id workspace_id, std::string_view at);

}
