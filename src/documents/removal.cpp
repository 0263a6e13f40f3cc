#include "documents/removal.h"

#include "base/ids.h"
#include "db/chunk.h"
#include "db/document.h"
#include "db/entity.h"
#include "dict/forget.h"
#include "documents/names.h"
#include "vault/blobs.h"

namespace quelmor::documents {
namespace {

bool then_remove_copy(const vault::Vault& vault, const Document& document, bool rows_gone) {
  if (rows_gone) remove_copy(vault, document);
  return rows_gone;
}

}

Removed forget(db::Connection& conn, const Document& document, bool erase_chat_names) {
  const std::string now = ids::now();
  Removed removed;
  std::vector<std::string> erased;
  for (const auto& [entity, elsewhere] : names_in(conn, document.workspace_id, document.id)) {
    if (elsewhere == Elsewhere::Documents) {
      ++removed.kept_for_documents;
    } else if (elsewhere == Elsewhere::Chats && !erase_chat_names) {
      ++removed.kept_for_chats;
    } else {
      erased.push_back(entity.id);
    }
  }
  dict::forget_in_chats(conn, document.workspace_id, erased);
  for (const std::string& id : erased) db::entity::erase(conn, document.workspace_id, id, now);
  removed.identities_removed = static_cast<uint32_t>(erased.size());
  db::document::set_pending(conn, document.workspace_id, document.id, true);
  return removed;
}

bool remove_in_steps(db::Connection& conn, const StepBudget& budget, const std::function<size_t()>& some,
                     const std::function<void()>& last) {
  return conn.transaction([&] {
    do {
      if (some() == 0) {
        last();
        return true;
      }
    } while (!budget.spent());
    return false;
  });
}

bool remove_rows(db::Connection& conn, const Document& document, const StepBudget& budget) {
  return remove_in_steps(
      conn, budget,
      [&] { return db::chunk::delete_some_for_document(conn, document.workspace_id, document.id); },
      [&] { db::document::remove(conn, document.workspace_id, document.id); });
}

void remove_copy(const vault::Vault& vault, const Document& document) {
  // Only once the rows are committed: no crash leaves a row without its copy.
  if (!document.blob_id.empty())
    vault::blobs::remove(vault.folder(), document.workspace_id, document.blob_id);
}

Begun begin_removal(const vault::Vault& vault, const Document& document, bool erase_chat_names,
                    const StepBudget& budget) {
  db::Connection& conn = vault.conn();
  Begun begun;
  begun.gone = conn.transaction([&] {
    begun.removed = forget(conn, document, erase_chat_names);
    return remove_rows(conn, document, budget);
  });
  then_remove_copy(vault, document, begun.gone);
  return begun;
}

bool remove_some(const vault::Vault& vault, const Document& document, const StepBudget& budget) {
  return then_remove_copy(vault, document, remove_rows(vault.conn(), document, budget));
}

}
