// Taking a document out of the vault, with the dictionary entries that nothing else needs. A large document
// goes in steps, each short enough to leave the vault's lock to others between two; most go in one.
#pragma once

#include <functional>

#include "base/step_budget.h"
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
// the caller's transaction. With `erase_chat_names`, an entry goes even though a conversation uses it.
Removed forget(db::Connection& conn, const Document& document, bool erase_chat_names);

struct Begun {
  Removed removed;
  bool gone = false;  // else `remove_some` takes the rest
};

// The first step, one transaction: `forget`, then as much of the rest as the budget allows.
Begun begin_removal(const vault::Vault& vault, const Document& document, bool erase_chat_names,
                    const StepBudget& budget = {});

// A further step for a pending document: more of its passages; once none are left, its row, then its copy.
// True once it is gone. A file in the workspace's folder is never touched.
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
