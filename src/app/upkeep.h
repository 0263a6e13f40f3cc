// Finishing what long work left half done, and giving back the space that it freed.
#pragma once

#include "app/state.h"
#include "models/document.h"

namespace quelmor::upkeep {

// After deletions: merges the search index a step at a time, where they left words in it marked deleted,
// then gives the file system back the pages that they freed, where the vault allows it. Never fails: a
// merge left owing is finished at the next open, and what is not given back is used again.
void tidy_after_deletions(AppState& state);

// Reads the vectors that the vault's next search most likely compares, those of the workspace and model
// indexed last, into the connection's cache a few thousand at a time, as background work of the open vault:
// its first search need not wait to decrypt them. A lock ends it between two steps, and a search that comes
// first reads them itself. Never fails.
void cache_vectors(AppState& state);

// Removes a pending document, or one that failed to be stored, with the names that nothing else uses.
void remove_whole(AppState& state, const Document& document);

// What a lock, a crash or a switch of vaults stopped half done: documents and workspaces half stored, half
// read again or half removed, and a merge of the index still owed.
struct Unfinished {
  std::vector<std::string> workspace_ids;
  std::vector<Document> documents;
  std::vector<Document> read_again;
  bool index_owes_merge = false;
};

// Read as the vault opens, before any command can start such work of its own, which would look the same:
// a document being stored in steps is pending too. A reading again that was stopped is given up.
Unfinished unfinished(db::Connection& conn);

// Removes what is left of them, then tidies up after them, as background work of the open vault that is not
// counted as activity. The vault's opening waits for it.
void finish(AppState& state, const Unfinished& unfinished);

}
