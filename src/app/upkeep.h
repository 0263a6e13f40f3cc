// Finishing what long work left half done, and giving back the space that it freed.
#pragma once

#include "app/state.h"
#include "models/document.h"

namespace quelmor::upkeep {

// After deletions: merges the search index a step at a time, where they left words in it marked deleted,
// then gives the file system back the pages that they freed, where the vault allows it. Never fails: a
// merge left owing is finished at the next open, and what is not given back is used again.
void tidy_after_deletions(AppState& state);

// Removes a pending document, or one that failed to be stored, with the names that nothing else uses.
void remove_whole(AppState& state, const Document& document);

// Removes what is left of the documents and workspaces that a lock, a crash or a switch of vaults stopped
// half stored, half read again or half removed, then tidies up after them. Runs as background work of the
// open vault.
void finish_pending(AppState& state);

}
