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

Removed forget(db::Connection& conn, const Document& document, bool erase_chat_names,
               const db::entity::UsageScan& scan) {
  const std::string now = ids::now();
  Removed removed;
  std::vector<std::string> erased;
  for (const auto& [entity, elsewhere] : names_in(conn, document.workspace_id, scan.found())) {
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

Removal::Removal(const Document& document, bool erase_chat_names)
    : document_(document), erase_chat_names_(erase_chat_names) {}

bool Removal::step(const vault::Vault& vault, const StepBudget& budget) {
  if (removed_) return remove_some(vault, document_, budget);

  db::Connection& conn = vault.conn();
  if (!scan_) {
    shown_ = db::document::get(conn, document_.workspace_id, document_.id).has_value();
    scan_.emplace(conn, document_.workspace_id, document_.id);
  }
  std::optional<Removed> removed;
  const bool gone = conn.transaction([&] {
    if (!scan_->step(conn, budget)) return false;
    if (shown_) db::document::require(conn, document_.workspace_id, document_.id);
    removed = forget(conn, document_, erase_chat_names_, *scan_);
    return remove_rows(conn, document_, budget);
  });
  if (removed) {
    removed_ = removed;
    scan_.reset();
  }
  return then_remove_copy(vault, document_, gone);
}

bool remove_some(const vault::Vault& vault, const Document& document, const StepBudget& budget) {
  return then_remove_copy(vault, document, remove_rows(vault.conn(), document, budget));
}

}
