#include "app/upkeep.h"

#include "db/chunk.h"
#include "db/document.h"
#include "db/schema.h"
#include "db/workspace.h"
#include "documents/reindex.h"
#include "documents/removal.h"
#include "workspaces/workspaces.h"

namespace quelmor::upkeep {

void tidy_after_deletions(AppState& state) {
  best_effort([&] {
    state.in_steps([](const vault::Vault& vault) { return db::chunk::merge_index_some(vault.conn()); });
    state.in_steps([](const vault::Vault& vault) { return !db::schema::return_free_pages(vault.conn()); });
  });
}

void remove_whole(AppState& state, const Document& document) {
  // Half stored, its names are still to be dealt with; half removed, dealing with them again changes nothing.
  documents::Removal removal(document, /*erase_chat_names=*/false);
  state.in_steps([&](const vault::Vault& vault) { return removal.step(vault); });
}

void finish_pending(AppState& state) {
  const Background background;
  const SameVault same_vault;
  const auto [workspace_ids, left_documents, read_again, owed] = state.with_conn([](db::Connection& conn) {
    return std::tuple(db::workspace::pending(conn), db::document::pending(conn),
                      db::document::with_passages_left(conn, /*abandoning=*/true),
                      db::chunk::index_owes_merge(conn));
  });
  for (const std::string& id : workspace_ids) {
    state.in_steps([&](const vault::Vault& vault) { return workspaces::remove_some(vault, id); });
  }
  for (const Document& document : left_documents) remove_whole(state, document);
  for (const Document& document : read_again) {
    state.in_steps(
        [&](const vault::Vault& vault) { return documents::remove_left_over(vault.conn(), document); });
  }
  if (!workspace_ids.empty() || !left_documents.empty() || !read_again.empty() || owed) {
    tidy_after_deletions(state);
  }
}

}
