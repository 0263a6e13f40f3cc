/*
 * Keeps at most one folder link for each workspace. `set` creates it or overwrites it in place,
 * and `mark_checked` then stamps the row that is there.
 */
#include "db/folder.h"

namespace quelmor::db::folder {

std::optional<Folder> get(Connection& conn, Id workspace_id) {
  return conn
      .query("SELECT path, keep_copies, checked_at FROM workspace_folder WHERE workspace_id = ?1",
             workspace_id)
      .first<Folder>();
}

void set(Connection& conn, Id workspace_id, std::string_view path, bool keep_copies) {
  conn.execute(R"(INSERT INTO workspace_folder (workspace_id, path, keep_copies) VALUES (?1, ?2, ?3)
                  ON CONFLICT (workspace_id) DO UPDATE SET path = excluded.path, keep_copies = excluded.keep_copies)",
               workspace_id, path, keep_copies);
}

void clear(Connection& conn, Id workspace_id) {
  conn.execute("DELETE FROM workspace_folder WHERE workspace_id = ?1", workspace_id);
}

// Without a link this changes no row and adds none, so a check that ends after `clear` does not
// bring the link back.
void mark_checked(Connection& conn, Id workspace_id, std::string_view at) {
  conn.execute("UPDATE workspace_folder SET checked_at = ?2 WHERE workspace_id = ?1", workspace_id, at);
}

}
