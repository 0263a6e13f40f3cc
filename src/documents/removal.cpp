#include "documents/removal.h"

#include "base/ids.h"
#include "db/chunk.h"
#include "db/document.h"
#include "db/entity.h"
#include "dict/forget.h"
#include "documents/names.h"
#include "vault/blobs.h"

namespace quelmor::documents {

Removed delete_with(vault::Vault& vault, db::Id workspace_id, db::Id document_id, bool erase_chat_names) {
  const Document document = db::document::require(vault.conn(), workspace_id, document_id);
  const Removed removed = delete_rows(vault.conn(), document, erase_chat_names);
  delete_copy(vault, document);
  return removed;
}

Removed delete_rows(db::Connection& conn, const Document& document, bool erase_chat_names) {
  return conn.transaction([&] {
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
    db::document::remove(conn, document.workspace_id, document.id);
    db::chunk::purge_search_index(conn);
    return removed;
  });
}

void delete_copy(const vault::Vault& vault, const Document& document) {
  if (!document.blob_id.empty())
    vault::blobs::remove(vault.folder(), document.workspace_id, document.blob_id);
}

}
