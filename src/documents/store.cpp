#include "documents/store.h"

#include <set>

#include "base/ids.h"
#include "db/chunk.h"
#include "db/document.h"
#include "db/workspace.h"
#include "dict/tokenize/tokenize.h"
#include "documents/kinds.h"
#include "documents/removal.h"
#include "vault/blobs.h"

namespace quelmor::documents {
namespace {

Document row_for(db::Id workspace_id, const NewFile& file, const Extracted& extracted) {
  const Kind kind = kind_of(extracted.kind);
  Document document{.id = ids::new_id(),
                    .workspace_id = std::string(workspace_id),
                    .name = file.name,
                    .mime = std::string(kind.mime),
                    .size = file.bytes.size(),
                    .created_at = ids::now(),
                    .reader = kReader};
  if (kind.layout.paged) document.pages = extracted.pages;
  if (file.source) {
    document.source_path = file.source->path;
    document.source_hash = file.source->hash;
    document.source_modified = file.source->modified;
    document.source_modified_ns = file.source->modified_ns;
  }
  return document;
}

}

Document store_from(vault::Vault& vault, db::Id workspace_id, const NewFile& file, const Extracted& extracted,
                    const Detected& detected) {
  db::Connection& conn = vault.conn();
  db::workspace::require(conn, workspace_id);
  const auto earlier = file.replaces ? db::document::get(conn, workspace_id, *file.replaces) : std::nullopt;

  // A copy comes before its row and goes after it, so that no crash leaves a row without its copy.
  Document document = row_for(workspace_id, file, extracted);
  if (file.keep_copy) {
    document.blob_id = vault::blobs::put(vault.folder(), vault.blob_key(), workspace_id, file.bytes);
  }
  {
    OnFailure undo([&] { delete_copy(vault, document); });
    document = conn.transaction([&] {
      db::document::insert(conn, document);
      Document stored = write_passages(conn, document, detected);
      // Last, so that the names that both versions have keep their placeholders.
      if (earlier) delete_rows(conn, *earlier, /*erase_chat_names=*/false);
      return stored;
    });
  }
  if (earlier) delete_copy(vault, *earlier);
  return document;
}

Document write_passages(db::Connection& conn, const Document& document, const Detected& detected) {
  const std::string& workspace_id = document.workspace_id;
  const auto& [pieces, spans, weak_values, never_replace] = detected;

  // A short name may be used before the passage that defines it.
  for (size_t i = 0; i < pieces.size(); ++i) {
    dict::tokenize::link_defined_short_names(conn, workspace_id, pieces[i].text, spans[i]);
  }

  std::set<std::string> entity_ids;
  for (uint32_t i = 0; i < pieces.size(); ++i) {
    auto tokenized = dict::tokenize::tokenize(conn, workspace_id, pieces[i].text, spans[i], never_replace);
    for (const Replacement& replacement : tokenized.replacements) entity_ids.insert(replacement.entity_id);
    db::chunk::insert(conn, {.id = ids::new_id(),
                             .document_id = document.id,
                             .workspace_id = workspace_id,
                             .ordinal = i,
                             .page = pieces[i].page,
                             .text_real = pieces[i].text,
                             .text_tokenized = std::move(tokenized.text)});
  }
  db::document::mark_indexed(conn, workspace_id, document.id, entity_ids.size(), ids::now());
  db::document::set_weak_values(conn, workspace_id, document.id, weak_values);
  return db::document::require(conn, workspace_id, document.id);
}

}
