/*
 * Takes a document out of the vault in resumable steps. Removal::step scans which names the
 * document uses, marks it pending, then settles the names in batches against what the scan says of
 * their use elsewhere. Once the last batch is done, passages and then the document's row are
 * deleted, and the stored copy goes after that transaction. Later calls skip the names and only
 * continue the deletion.
 */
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

namespace {

// Erases those of the names that nothing else needs, and counts the others.
void deal_with(db::Connection& conn, const Document& document, bool erase_chat_names,
               const std::vector<Name>& names, Removed& removed) {
  const std::string now = ids::now();
  std::vector<std::string> erased;
  for (const auto& [entity, elsewhere] : names) {
    // Use by another document keeps a name whatever erase_chat_names says; the flag matters only
    // for Elsewhere::Chats.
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
  removed.identities_removed += static_cast<uint32_t>(erased.size());
}

}

Removed forget(db::Connection& conn, const Document& document, bool erase_chat_names,
               const db::entity::UsageScan& scan) {
  Removed removed;
  deal_with(conn, document, erase_chat_names, names_in(conn, document.workspace_id, scan.found()), removed);
  db::document::set_pending(conn, document.workspace_id, document.id, true);
  return removed;
}

bool remove_in_steps(db::Connection& conn, const StepBudget& budget, const std::function<size_t()>& some,
                     const std::function<void()>& last) {
  return conn.transaction([&] {
    // The budget is looked at after a batch, so even a spent one makes progress. If it runs out
    // just as the last rows go, the result is still false: the next call gets 0 from some and runs
    // last.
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
  // Kept apart until the transaction is committed.
  std::optional<std::vector<std::string>> first_tokens;
  // The transaction works on copies of the position and the counts. If it throws, the members
  // still describe the last committed step, and the same names are not skipped or counted twice.
  size_t next = next_token_;
  Removed so_far = so_far_;
  bool names_done = false;
  const bool gone = conn.transaction([&] {
    // Also what was written since the last step: another document or a chat may have come to need a name.
    if (!scan_->step(conn, budget)) return false;
    const auto found = scan_->found();
    if (!pending_) {
      if (shown_) db::document::require(conn, document_.workspace_id, document_.id);
      // The list is fixed here because next_token_ is an index into it across steps, while
      // found.elsewhere is taken afresh from the scan each time.
      first_tokens.emplace(found.tokens.begin(), found.tokens.end());
      db::document::set_pending(conn, document_.workspace_id, document_.id, true);
    }
    const std::vector<std::string>& tokens = first_tokens ? *first_tokens : tokens_;
    do {
      // With 150 tokens and budget to spare, the batches are 64, 64 and 22, and next ends at 150.
      // With no tokens, one empty batch runs and the loop ends.
      const size_t count = std::min(kNamesABatch, tokens.size() - next);
      const auto names =
          names_in(conn, document_.workspace_id, std::span(tokens).subspan(next, count), found.elsewhere);
      deal_with(conn, document_, erase_chat_names_, names, so_far);
      next += count;
    } while (next < tokens.size() && !budget.spent());
    if (next < tokens.size()) return false;
    names_done = true;
    return remove_rows(conn, document_, budget);
  });
  if (first_tokens) {
    tokens_ = std::move(*first_tokens);
    pending_ = true;
  }
  next_token_ = next;
  so_far_ = so_far;
  // The names can be done while rows remain. Setting removed_ then sends the next call straight to
  // remove_some, so the scan and the tokens are no longer needed.
  if (names_done) {
    removed_ = so_far_;
    scan_.reset();
    tokens_.clear();
  }
  return then_remove_copy(vault, document_, gone);
}

bool remove_some(const vault::Vault& vault, const Document& document, const StepBudget& budget) {
  // The rows' transaction returns before then_remove_copy is entered, since its result is an
  // argument.
  return then_remove_copy(vault, document, remove_rows(vault.conn(), document, budget));
}

}
