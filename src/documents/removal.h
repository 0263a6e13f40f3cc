// Taking a document out of the vault, with the dictionary entries that nothing else needs. A large document
// goes in steps, each short enough to leave the vault's lock to others between two; most go in one.
#pragma once

#include <functional>

#include "base/step_budget.h"
#include "db/entity_usage.h"
#include "models/document.h"
#include "vault/vault.h"

namespace quelmor::documents {

struct Removed {
  uint32_t identities_removed = 0;
  uint32_t kept_for_documents = 0;
  uint32_t kept_for_chats = 0;
};
BOOST_DESCRIBE_STRUCT(Removed, (), (identities_removed, kept_for_documents, kept_for_chats))

// Deals with the document's names and makes it pending, so that from then on it is seen nowhere, inside
// the caller's transaction and just after the scan of the document has read its last row there. With
// `erase_chat_names`, an entry goes even though a conversation uses it.
Removed forget(db::Connection& conn, const Document& document, bool erase_chat_names,
               const db::entity::UsageScan& scan);

// A document's removal from its start. The first steps learn which names the document alone uses and
// leave it whole; one transaction then makes it pending, so that it is seen nowhere, and the next ones deal
// with its names as the budget allows, each after the scan has read what was written since: a name that
// another document or a chat came to need meanwhile stays. The passages go only once every name is dealt
// with, so that a removal cut short anywhere is begun again at the next open and finds the names still to
// deal with. Then the rest goes as the budget allows; the further steps are `remove_some`'s.
class Removal {
 public:
  Removal(const Document& document, bool erase_chat_names);

  // True once it is gone. Throws "document.not_found" when the document was shown at the first step and has
  // gone or become pending since.
  bool step(const vault::Vault& vault, const StepBudget& budget = {});

  // Once it is seen nowhere: the next open finishes what is left.
  bool pending() const { return pending_; }
  // Once the names are dealt with.
  const std::optional<Removed>& removed() const { return removed_; }

 private:
  // The names dealt with in one go, however short the budget.
  static constexpr size_t kNamesABatch = 64;

  Document document_;
  bool erase_chat_names_;
  bool shown_ = false;
  bool pending_ = false;
  std::optional<db::entity::UsageScan> scan_;  // from the first step
  std::vector<std::string> tokens_;            // its own, from the step that made it pending
  size_t next_token_ = 0;
  Removed so_far_;
  std::optional<Removed> removed_;
};

// A further step for a pending document whose names are dealt with: more of its passages; once none are
// left, its row, then its copy. True once it is gone. A file in the workspace's folder is never touched.
bool remove_some(const vault::Vault& vault, const Document& document, const StepBudget& budget = {});

// The same in two halves, for a step of a larger change: the rows, inside the caller's transaction (true
// once they are gone), then the copy, once that is committed.
bool remove_rows(db::Connection& conn, const Document& document, const StepBudget& budget);

// Inside one transaction: `some` while it removes something and the budget lasts, then, once it removes
// nothing, `last`. True once `last` has run.
bool remove_in_steps(db::Connection& conn, const StepBudget& budget, const std::function<size_t()>& some,
                     const std::function<void()>& last);
void remove_copy(const vault::Vault& vault, const Document& document);

}
