/*
 * Looks up a stored document, refuses one that is neither PDF nor Word, and hands back its name,
 * kind and decrypted bytes. The hash of those bytes serves as the version that ties edits to the
 * state they were made on.
 */
#include "redline/document.h"

#include "base/text.h"
#include "db/document.h"
#include "documents/kinds.h"
#include "documents/original.h"

namespace quelmor::redline {

Document document(db::Connection& conn, const DocumentId& id) {
  auto found = db::document::get(conn, id.workspace_id, id.document_id);
  if (!found) throw AppError("document.not_found", "That document is no longer in this workspace.");
  if (found->mime != documents::kPdfMime && found->mime != documents::kWordMime) {
    throw AppError("redline.not_word", "Only Word documents (.docx) and PDFs can be edited.");
  }
  return std::move(*found);
}

Stored Stored::read(AppState& state, const DocumentId& id) {
  return state.with_vault([&](vault::Vault& vault) {
    const Document found = document(vault.conn(), id);
    // `document` has thrown for other types by now, so what is not a PDF is a Word file.
    return Stored{found.name, found.mime == documents::kPdfMime ? Kind::Pdf : Kind::Docx,
                  documents::original_of(vault, id.workspace_id, found)};
  });
}

std::string Stored::version() const {
  return crypto::sha256_hex(bytes.expose(SecretAccess::granted()));
}

void Stored::check_version(std::string_view opened_as) const {
  if (version() != opened_as) {
    throw AppError("redline.changed",
                   "The document changed since it was opened. Open it again and redo the edits.");
  }
}

std::string Stored::stem() const {
  const std::string extension = text::concat('.', to_word(kind));
  // Only an exact ending is cut: "a.docx" of kind Docx gives "a", while "a.DOCX" stays whole.
  return name.substr(0, name.size() - (name.ends_with(extension) ? extension.size() : 0));
}

}
