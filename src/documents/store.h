// Putting a document into the vault. It is stored whole, with the dictionary entries that it brings, or
// not at all.
#pragma once

#include "documents/detection.h"
#include "models/document.h"
#include "vault/vault.h"

namespace quelmor::documents {

// Which file of the workspace's folder a document is, and in what state.
struct SourceFile {
  std::string path;  // relative to the folder
  std::string hash;
  int64_t modified = 0;  // seconds since 1970
  uint32_t modified_ns = 0;
};

struct NewFile {
  std::string name;
  ByteView bytes;
  bool keep_copy = true;
  std::optional<SourceFile> source;
  std::optional<std::string> replaces;  // a document that is deleted in the same transaction
};

// What the detection service made of a file.
struct Extracted {
  std::string kind;
  uint32_t pages = 0;
};

// Throws "workspace.not_found".
Document store_from(vault::Vault& vault, db::Id workspace_id, const NewFile& file, const Extracted& extracted,
                    const Detected& detected);

// Stores the passages and weak values of a document that has none, inside the caller's transaction, and
// reads the document back.
Document write_passages(db::Connection& conn, const Document& document, const Detected& detected);

}
