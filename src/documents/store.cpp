/*
 * Turns a file and its findings into a pending document row and one chunk for each piece, which
 * holds the real text beside the tokenized one. `Storing::step` does the database writes in one
 * transaction a call, and `go_on` resumes from the counters in `PassageWriter`. Once the passages
 * are complete, the replaced document's names are scanned and its rows removed, and the new
 * document stops being pending.
 */
#include "documents/store.h"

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

void write_passage(db::Connection& conn, const Document& document, const Detected& detected, uint32_t i,
                   int64_t generation, std::set<std::string>& entity_ids) {
  const auto& [pieces, spans, weak_values, never_replace] = detected;
  auto tokenized =
      dict::tokenize::tokenize(conn, document.workspace_id, pieces[i].text, spans[i], never_replace);
  // A set, because an entry found in several passages must count once in the total given to
  // `mark_indexed`.
  for (const Replacement& replacement : tokenized.replacements) entity_ids.insert(replacement.entity_id);
  db::chunk::insert(conn,
                    {.id = ids::new_id(),
                     .document_id = document.id,
                     .workspace_id = document.workspace_id,
                     .ordinal = i,
                     .page = pieces[i].page,
                     .text_real = pieces[i].text,
                     .text_tokenized = std::move(tokenized.text)},
                    generation);
}

}

Storing::Storing(db::Id workspace_id, const NewFile& file, const Extracted& extracted,
                 const Detected& detected)
    : file_(file),
      detected_(detected),
      document_(row_for(workspace_id, file, extracted)),
      writer_(detected) {}

bool PassageWriter::write_some(db::Connection& conn, const Document& document, const StepBudget& budget) {
  const auto& pieces = detected_.pieces;
  bool first = true;
  // Both loops share this, so a call handles one piece even on a spent budget. With three pieces
  // and no time left, three calls link, three more write, and the sixth returns true.
  const auto more = [&] { return std::exchange(first, false) || !budget.spent(); };
  for (; linked_ < pieces.size() && more(); ++linked_) {
    dict::tokenize::link_defined_short_names(conn, document.workspace_id, pieces[linked_].text,
                                             detected_.spans[linked_]);
  }
  for (; linked_ == pieces.size() && written_ < pieces.size() && more(); ++written_) {
    write_passage(conn, document, detected_, static_cast<uint32_t>(written_), generation_, entity_ids_);
  }
  return written_ == pieces.size();
}

// A rollback undoes the rows but not the counters in `writer_`, so a step after a failed one would
// skip pieces that were never stored.
bool Storing::step(const vault::Vault& vault, const StepBudget& budget) {
  db::Connection& conn = vault.conn();
  if (begun_) return finish_with(vault, conn.transaction([&] { return go_on(conn, budget); }));

  db::workspace::require(conn, document_.workspace_id);
  if (file_.replaces) earlier_ = db::document::get(conn, document_.workspace_id, *file_.replaces);
  // An id that is already set means that the caller wrote the copy beforehand.
  if (file_.keep_copy && document_.blob_id.empty()) keep_copy(vault.folder(), vault.blob_key());
  // If this transaction fails, no row names the copy, so it is removed. Later steps need no such
  // guard, for by then the committed pending row names it.
  OnFailure undo([&] { remove_copy(vault, document_); });
  const bool done = conn.transaction([&] {
    db::document::insert(conn, document_, /*pending=*/true);
    return go_on(conn, budget);
  });
  begun_ = true;
  return finish_with(vault, done);
}

void Storing::keep_copy(const fs::path& vault_folder, const Key& blob_key) {
  // A copy comes before its row and goes after it, so that no crash leaves a row without its copy.
  if (file_.keep_copy)
    document_.blob_id = vault::blobs::put(vault_folder, blob_key, document_.workspace_id, file_.bytes);
}

bool Storing::finish_with(const vault::Vault& vault, bool done) {
  // Runs after the commit, so a rollback cannot bring back a row whose copy is gone. If rows are
  // left over, `earlier_` stays set for the caller to finish through `replaced()`.
  if (done && earlier_ && earlier_gone_) {
    remove_copy(vault, *earlier_);
    earlier_.reset();
  }
  return done;
}

bool Storing::go_on(db::Connection& conn, const StepBudget& budget) {
  const std::string& workspace_id = document_.workspace_id;
  if (!writer_.write_some(conn, document_, budget)) return false;
  if (earlier_) {
    // Created once and kept between steps, so that a scan cut short by the budget goes on where it
    // stopped.
    if (!earlier_names_) earlier_names_.emplace(conn, workspace_id, earlier_->id);
    if (!earlier_names_->step(conn, budget)) return false;
  }

  db::document::mark_indexed(conn, workspace_id, document_.id, writer_.entity_ids().size(), ids::now());
  db::document::set_weak_values(conn, workspace_id, document_.id, detected_.weak_values);
  // Last, so that the names that both versions have keep their placeholders.
  if (earlier_) {
    forget(conn, *earlier_, /*erase_chat_names=*/false, *earlier_names_);
    earlier_gone_ = remove_rows(conn, *earlier_, budget);
  }
  db::document::set_pending(conn, workspace_id, document_.id, false);
  // The calls above change the row by its id, not `document_`, so it is read back for
  // `document()`.
  document_ = db::document::require(conn, workspace_id, document_.id);
  return true;
}

}
