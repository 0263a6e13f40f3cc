/*
 * `ingest` and `reread` share one path: `read` has the service extract the text, cuts it into
 * passages and runs detection over them, all before anything is stored. What it found then goes
 * into a `Storing` or a `Reindexing`, which `state.in_steps` drives to its end. Only after that
 * are leftovers tidied and the scan counts put on the document that is returned.
 */
#include "ingest/ingest.h"

#include "app/upkeep.h"
#include "base/json.h"
#include "db/document.h"
#include "documents/kinds.h"
#include "documents/original.h"
#include "documents/removal.h"

namespace quelmor::ingest {
namespace {

struct Reading {
  sidecar::ExtractResponse extracted;
  documents::Detected detected;

  // Called after the last step, so these lists reach the caller's copy of the document and not the
  // steps that write it.
  void note_scans_on(Document& document) const {
    document.ocr_pages = extracted.ocr_pages;
    document.unread_pages = extracted.unread_pages;
  }
};

// Tells the window how far the reading has come: at its first passage, at each hundredth of them, and at
// its last.
documents::ReadSoFar progress_of(AppState& state, const std::string& workspace_id, std::string_view name) {
  // `told` starts empty, so the first call always emits. `state` is held by reference and must
  // outlive the returned function.
  return [&state, progress = DocumentProgress{.workspace_id = workspace_id, .name = std::string(name)},
          told = std::optional<uint64_t>()](size_t read, size_t total) mutable {
    // With 250 passages, the first gives 0 and is told, the second gives 0 again and is not, the
    // third gives 1 and is told. `total` must not be zero.
    const uint64_t hundredths = read * 100 / total;
    if (told == hundredths && read != total) return;
    told = hundredths;
    progress.read = read, progress.total = total;
    state.shell().emit("document-progress", json::encode(progress));
  };
}

Reading read(AppState& state, const std::string& workspace_id, std::string_view name, ByteView bytes,
             const char* message_when_empty) {
  // Fetched once, before the slow work, so that one policy holds for the whole document.
  const Policy policy = state.with_conn(
      [&](db::Connection& conn) { return settings::effective_policy_of(conn, workspace_id); });
  auto service = state.detector();
  auto extracted = [&] {
    try {
      return service.extract(name, bytes);
    } catch (const AppError&) {
      // A lock ends the service, and with it the reading.
      if (!state.status()) throw locked_error();
      throw;
    }
  }();
  auto pieces = documents::chunk_with(extracted.pages, documents::kind_of(extracted.kind).layout);
  // Has to come before detection, whose progress is reckoned by dividing by the number of
  // passages.
  if (pieces.empty()) throw AppError("document.empty", message_when_empty);
  return {std::move(extracted),
          documents::detect_weighed(std::move(pieces), service, policy, state.sensitivity(),
                                    progress_of(state, workspace_id, name))};
}

}

Document ingest(AppState& state, const std::string& workspace_id, const documents::NewFile& file) {
  // Named, so that it lives until the function returns, across all the separate visits to the
  // vault.
  const SameVault same_vault;
  const Reading reading = read(state, workspace_id, file.name, file.bytes,
                               "No text could be found in that document, not even by reading it as a scan.");
  const documents::Extracted extracted{reading.extracted.kind,
                                       static_cast<uint32_t>(reading.extracted.pages.size())};
  documents::Storing storing(workspace_id, file, extracted, reading.detected);
  try {
    // Outside the lock: a large file takes long to write.
    const auto [folder, key] = state.with_vault(
        [](const vault::Vault& vault) { return std::pair(vault.folder(), vault.blob_key()); });
    storing.keep_copy(folder, key);
    state.in_steps([&](const vault::Vault& vault) { return storing.step(vault); });
  } catch (...) {
    // Once the vault is locked, its next open does this.
    best_effort([&] { upkeep::remove_whole(state, storing.document()); });
    throw;
  }
  // The earlier document goes only once the new one is fully stored. This stands outside the
  // `try`, so a failure here does not take the new document away.
  if (const auto& earlier = storing.replaced()) {
    state.in_steps([&](const vault::Vault& vault) { return documents::remove_some(vault, *earlier); });
  }
  if (file.replaces) upkeep::tidy_after_deletions(state);
  Document document = storing.document();
  reading.note_scans_on(document);
  return document;
}

documents::Reindexed reread(AppState& state, const std::string& workspace_id,
                            const std::string& document_id) {
  const SameVault same_vault;
  // Name and original are taken in one visit, so they belong to the same state of the document.
  const auto [name, bytes] = state.with_vault([&](vault::Vault& vault) {
    const Document document = db::document::require(vault.conn(), workspace_id, document_id);
    return std::pair(document.name, documents::original_of(vault, workspace_id, document));
  });
  const Reading reading = read(state, workspace_id, name, bytes.expose(SecretAccess::granted()),
                               "No text could be found in that document.");
  // Up to here the stored document has only been read, so a failed extraction or detection leaves
  // it as it was.
  documents::Reindexing reindexing(workspace_id, document_id, reading.detected);
  state.in_steps([&](const vault::Vault& vault) { return reindexing.step(vault); });
  upkeep::tidy_after_deletions(state);
  documents::Reindexed reindexed = reindexing.result();
  reading.note_scans_on(reindexed.document);
  return reindexed;
}

}
