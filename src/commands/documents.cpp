// Adding, listing, opening and deleting a workspace's documents.
#include "app/upkeep.h"
#include "commands/areas.h"
#include "commands/picked_path.h"
#include "commands/workspace_args.h"
#include "db/document.h"
#include "db/folder.h"
#include "documents/kinds.h"
#include "documents/names.h"
#include "documents/original.h"
#include "documents/removal.h"
#include "indexing/indexing.h"
#include "ingest/ingest.h"
#include "platform/desktop.h"

namespace quelmor::commands {
namespace {

// The id is looked up together with the workspace's id, so the handlers below pass both on.
// Deleting and opening extend this record.
struct DocumentArgs : WorkspaceArgs {
  std::string id;
};
BOOST_DESCRIBE_STRUCT(DocumentArgs, (WorkspaceArgs), (id))

// A small document can be found by its meaning at once; the background job does the rest of a large one.
void embed_new_passages(AppState& state, const std::string& workspace_id) {
  // A failure here is swallowed, so the document that was just stored still counts as added; the
  // background job is started either way.
  best_effort([&] { indexing::index_meaning(state, state.detector(), workspace_id); });
  indexing::start(state, workspace_id);
}

// Shared by document_add and document_same, so one payload serves both to ask about a file and to
// add it.
struct AddArgs : WorkspaceArgs {
  std::string path;
};
BOOST_DESCRIBE_STRUCT(AddArgs, (WorkspaceArgs), (path))

Document document_add(AppState& state, const AddArgs& args) {
  const fs::path path = args.path;
  const SecretBytes bytes = documents::read_file(path);
  // Set up only after the file has been read, so an unreadable path starts no embedding. When the
  // ingest throws, the workspace's waiting passages are still seen to.
  OnFailure embed_the_others([&] { embed_new_passages(state, args.workspace_id); });
  Document document =
      ingest::ingest(state, args.workspace_id, {path.filename(), bytes.expose(SecretAccess::granted())});
  embed_new_passages(state, args.workspace_id);
  return document;
}

// The stored document that holds the very bytes of the file, so that a file is not stored twice unasked.
// Only a document of the same size is read to compare.
std::optional<Document> document_same(AppState& state, const AddArgs& args) {
  const SecretBytes bytes = documents::read_file(args.path);
  return state.with_vault([&](vault::Vault& vault) -> std::optional<Document> {
    for (Document& stored : db::document::list(vault.conn(), args.workspace_id)) {
      if (stored.size != bytes.size()) continue;
      // A folder's file that has gone since holds nothing to compare.
      SecretBytes original;
      if (!best_effort([&] { original = documents::original_of(vault, args.workspace_id, stored); }))
        continue;
      if (std::ranges::equal(original.expose(SecretAccess::granted()), bytes.expose(SecretAccess::granted())))
        return std::move(stored);
    }
    return std::nullopt;
  });
}

// The new passages are embedded only after the reread has succeeded; if it throws, the error goes
// straight to the caller and no embedding is started.
documents::Reindexed document_reindex(AppState& state, const DocumentArgs& args) {
  auto reindexed = ingest::reread(state, args.workspace_id, args.id);
  embed_new_passages(state, args.workspace_id);
  return reindexed;
}

std::vector<Document> document_list(AppState& state, const WorkspaceArgs& args) {
  // Named so that it lives until the list has been read; an unnamed temporary would be gone before
  // the next line.
  const Background refresh;  // the page asks by itself throughout a folder run
  return state.with_conn([&](db::Connection& conn) { return db::document::list(conn, args.workspace_id); });
}

documents::NameImpact document_delete_impact(AppState& state, const DocumentArgs& args) {
  // Both stand outside the lambda because in_steps calls it again for as long as it returns false:
  // the scan must keep its place from one step to the next.
  std::optional<db::entity::UsageScan> scan;
  std::optional<documents::NameImpact> impact;
  state.in_steps([&](const vault::Vault& vault) {
    db::Connection& conn = vault.conn();
    // Only the first step checks that the document exists and opens the scan; later steps carry on
    // with the same one.
    if (!scan) {
      db::document::require(conn, args.workspace_id, args.id);
      scan.emplace(conn, args.workspace_id, args.id);
    }
    if (!scan->step(conn)) return false;
    // Worked out in the very step that finishes the scan, since it needs all that was found.
    // Returning true afterwards ends the steps, so the value is set when it is read below.
    impact = documents::name_impact(conn, args.workspace_id, args.id, scan->found());
    return true;
  });
  return *impact;
}

struct DeleteArgs : DocumentArgs {
  bool erase_chat_names = false;

  static constexpr std::array json_defaulted{"erase_chat_names"};
};
BOOST_DESCRIBE_STRUCT(DeleteArgs, (DocumentArgs), (erase_chat_names))

documents::Removed document_delete(AppState& state, const DeleteArgs& args) {
  const SameVault same_vault;
  // Shared by the steps and by the catch block, which asks it how far the deletion got. It is
  // still empty when the document could not be found, and that error is then passed on unchanged.
  std::optional<documents::Removal> removal;
  try {
    state.in_steps([&](const vault::Vault& vault) {
      if (!removal)
        removal.emplace(db::document::require(vault.conn(), args.workspace_id, args.id),
                        args.erase_chat_names);
      return removal->step(vault);
    });
  } catch (const AppError& error) {
    // Once its names are dealt with, the document is seen nowhere, and the next open erases the rest.
    if (error.code != locked_error().code || !removal || !removal->pending()) throw;
    // Keeps the code of the lock error, so the page can treat it as a lock, and changes only the
    // message. A lock that comes before the removal is pending is rethrown as it is, because the
    // document is then still there.
    throw AppError(
        error.code,
        "The vault was locked while the document was being deleted. It is deleted all the same, and "
        "what is left of it is erased when the vault is next opened.");
  }
  // Reached only when the last step has finished; a deletion cut short by a lock leaves through
  // the catch block and skips this.
  upkeep::tidy_after_deletions(state);
  return *removal->removed();
}

PickedPath document_pick(AppState& state) {
  const FileFilter filter{"Documents", {documents::kExtensions.begin(), documents::kExtensions.end()}};
  return PickedPath::from(state.shell().ask({.title = "Add a document", .filters = {filter}}));
}

// The type is checked before the original is fetched, so a file that is not a PDF costs no read.
// RawBytes makes the dispatcher answer with the bytes themselves instead of JSON.
RawBytes document_original(AppState& state, const DocumentArgs& args) {
  return state.with_vault([&](vault::Vault& vault) {
    const Document document = db::document::require(vault.conn(), args.workspace_id, args.id);
    if (document.mime != documents::kPdfMime) {
      throw AppError("document.not_pdf", "Only a PDF opens here; this file opens in its own app.");
    }
    return RawBytes{documents::original_of(vault, args.workspace_id, document)};
  });
}

struct OpenArgs : DocumentArgs {
  bool reveal = false;

  static constexpr std::array json_defaulted{"reveal"};
};
BOOST_DESCRIBE_STRUCT(OpenArgs, (DocumentArgs), (reveal))

// Never the vault's copy, which would have to lie on the disk in the clear.
void document_open(AppState& state, const OpenArgs& args) {
  // The lookup alone runs on the connection; the file is opened after it has been given back.
  const auto file = state.with_conn([&](db::Connection& conn) {
    const Document document = db::document::require(conn, args.workspace_id, args.id);
    const auto link = db::folder::get(conn, args.workspace_id);
    // Both are needed, as the source path is resolved against the folder linked now. A document
    // that came from a folder is therefore refused too once the workspace has no link.
    if (!document.source_path || !link) {
      throw AppError("document.no_file",
                     "This document was copied into the vault; it has no file in a folder to open.");
    }
    return documents::resolve(link->path, *document.source_path);
  });
  if (!file) throw AppError("document.source_missing", "The file is no longer in the workspace's folder.");
  if (!(args.reveal ? desktop::reveal(*file) : desktop::open(*file))) {
    throw AppError("document.open_failed", "The file could not be opened.");
  }
}

}

// The types of the arguments and the reply are deduced from each handler's signature. Adding a
// name a second time replaces the earlier handler without an error.
void add_document_commands(Dispatcher& dispatcher) {
  dispatcher.add("document_add", document_add);
  dispatcher.add("document_same", document_same);
  dispatcher.add("document_reindex", document_reindex);
  dispatcher.add("document_list", document_list);
  dispatcher.add("document_delete_impact", document_delete_impact);
  dispatcher.add("document_delete", document_delete);
  dispatcher.add("document_pick", document_pick);
  dispatcher.add("document_original", document_original);
  dispatcher.add("document_open", document_open);
}

}
