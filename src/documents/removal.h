// Taking a document out of the vault, with the dictionary entries that nothing else needs.
#pragma once

#include "models/document.h"
#include "vault/vault.h"

namespace quelmor::documents {

struct Removed {
  uint32_t identities_removed = 0;
  uint32_t kept_for_documents = 0;
  uint32_t kept_for_chats = 0;
};
BOOST_DESCRIBE_STRUCT(Removed, (), (identities_removed, kept_for_documents, kept_for_chats))

// With `erase_chat_names`, an entry goes even though a conversation uses it. A file in the workspace's
// folder is never touched. Throws "document.not_found".
Removed delete_with(vault::Vault& vault, db::Id workspace_id, db::Id document_id, bool erase_chat_names);

// Its two halves: one transaction, and what follows once that is committed.
Removed delete_rows(db::Connection& conn, const Document& document, bool erase_chat_names);
void delete_copy(const vault::Vault& vault, const Document& document);

}
