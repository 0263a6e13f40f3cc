// Putting a document into the vault. It is stored whole, with the dictionary entries that it brings, or
// not at all.
#pragma once

#include <set>

#include "base/step_budget.h"
#include "db/entity_usage.h"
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

// Writes the passages of a reading a step at a time: the defined short names of every piece first, for a
// short name may be used before the passage that defines it, then a passage for each piece. The findings
// must outlive it.
class PassageWriter {
 public:
  explicit PassageWriter(const Detected& detected, int64_t generation = 0)
      : detected_(detected), generation_(generation) {}

  // At least one piece, then more while the budget lasts; true once every passage is written.
  bool write_some(db::Connection& conn, const Document& document, const StepBudget& budget);

  // The dictionary entries that the written passages use.
  const std::set<std::string>& entity_ids() const { return entity_ids_; }
  int64_t generation() const { return generation_; }

 private:
  const Detected& detected_;
  int64_t generation_;
  size_t linked_ = 0;   // pieces whose defined short names are linked
  size_t written_ = 0;  // pieces stored as passages
  std::set<std::string> entity_ids_;
};

// Stores a document a step at a time, each step short enough to leave the vault's lock to others between
// two. Until the last step the document is pending: seen nowhere, and removed at the next open should the
// work stop half-way. The file and the findings must outlive it.
class Storing {
 public:
  Storing(db::Id workspace_id, const NewFile& file, const Extracted& extracted, const Detected& detected);

  // Writes the file's copy, if it is to be kept. Call it outside the vault's lock, before the first step,
  // for a large file takes long to write; else the first step does it. Should no step follow, nothing
  // names the copy.
  void keep_copy(const fs::path& vault_folder, const Key& blob_key);

  // True once the document is stored. The first step keeps the file's copy; once the passages are written,
  // the names of the one that it replaces are read; the last makes the document seen and the one that it
  // replaces pending; most documents need only the first. Should a step fail, no
  // further one may run. Throws "workspace.not_found".
  bool step(const vault::Vault& vault, const StepBudget& budget = {});

  // Once stored; before that, what `remove_some` takes to remove what was stored of it.
  const Document& document() const { return document_; }
  // What is left of the document that it replaced, for `remove_some`; none once it is gone.
  const std::optional<Document>& replaced() const { return earlier_; }

 private:
  bool go_on(db::Connection& conn, const StepBudget& budget);
  bool finish_with(const vault::Vault& vault, bool done);

  const NewFile& file_;
  const Detected& detected_;
  Document document_;
  std::optional<Document> earlier_;
  std::optional<db::entity::UsageScan> earlier_names_;  // once the passages are written
  bool earlier_gone_ = false;
  bool begun_ = false;  // the first step is committed
  PassageWriter writer_;
};

}
