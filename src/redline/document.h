// The stored document that is being revised. It never changes: edits go into a copy.
#pragma once

#include "app/state.h"
#include "models/document.h"

namespace quelmor::redline {

struct DocumentId {
  std::string workspace_id;
  std::string document_id;
};
BOOST_DESCRIBE_STRUCT(DocumentId, (), (workspace_id, document_id))

enum class Kind { Docx, Pdf };
constexpr auto words_of(Kind) {
  return std::array{"docx", "pdf"};
}

// Throws "document.not_found", or "redline.not_word" for a kind that cannot be revised.
Document document(db::Connection& conn, const DocumentId& id);

struct Stored {
  // Holds the vault's lock only while it decrypts.
  static Stored read(AppState& state, const DocumentId& id);

  std::string version() const;
  // Throws "redline.changed" unless the page's edits were made on these very bytes.
  void check_version(std::string_view opened_as) const;

  // The name without its kind's extension.
  std::string stem() const;

  std::string name;
  Kind kind;
  SecretBytes bytes;
};

}
