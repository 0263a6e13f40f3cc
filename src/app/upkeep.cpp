#include "app/upkeep.h"

#include "db/chunk.h"
#include "db/document.h"
#include "db/embedding.h"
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

void cache_vectors(AppState& state) {
  // A few milliseconds' work each, even on pages not yet decrypted.
  constexpr uint32_t kVectorsAtATime = 2'000;
  // Vectors stored before they named their documents are read slowly: first they are named, a step at a
  // time; a vault that cannot be written keeps reading them so.
  constexpr uint32_t kNamedAtATime = 2'000;
  const Background background;
  best_effort([&] {
    int64_t after_row = 0;
    state.in_steps([&](const vault::Vault& vault) {
      if (vault.limit()) return true;
      const auto last = db::embedding::name_documents_some(vault.conn(), after_row, kNamedAtATime);
      if (last) after_row = *last;
      return !last;
    });
  });
  best_effort([&] {
    const auto newest = state.with_conn(db::embedding::newest_indexed);
    if (!newest) return;
    state.in_steps([&](const vault::Vault& vault) {
      return db::embedding::cache_some(vault.conn(), newest->workspace_id, newest->model, kVectorsAtATime);
    });
  });
}

void remove_whole(AppState& state, const Document& document) {
  // Half stored, its names are still to be dealt with; half removed, dealing with them again changes nothing.
  documents::Removal removal(document, /*erase_chat_names=*/false);
  state.in_steps([&](const vault::Vault& vault) { return removal.step(vault); });
}

Unfinished unfinished(db::Connection& conn) {
  return {db::workspace::pending(conn), db::document::pending(conn),
          db::document::with_passages_left(conn, /*abandoning=*/true), db::chunk::index_owes_merge(conn)};
}

void finish(AppState& state, const Unfinished& unfinished) {
  const Background background;
  const SameVault same_vault;
  for (const std::string& id : unfinished.workspace_ids) {
    state.in_steps([&](const vault::Vault& vault) { return workspaces::remove_some(vault, id); });
  }
  for (const Document& document : unfinished.documents) remove_whole(state, document);
  for (const Document& document : unfinished.read_again) {
    state.in_steps(
        [&](const vault::Vault& vault) { return documents::remove_left_over(vault.conn(), document); });
  }
  if (!unfinished.workspace_ids.empty() || !unfinished.documents.empty() || !unfinished.read_again.empty() ||
      unfinished.index_owes_merge) {
    tidy_after_deletions(state);
  }
}

}
