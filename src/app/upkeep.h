// Finishing what long work left half done, and giving back the space that it freed.
#pragma once

#include "app/state.h"
#include "models/document.h"

namespace quelmor::upkeep {

// Gives the file system back, a step at a time, the pages that deletions freed, where the vault allows it.
// Never fails: what is not given back is used again.
void give_back_free_pages(AppState& state);

// Removes a pending document, or one that failed to be stored, with the names that nothing else uses.
void remove_whole(AppState& state, const Document& document);

// Removes what is left of the documents and workspaces that a lock, a crash or a switch of vaults stopped
// half stored or half removed, then gives back the space. Runs as background work of the open vault.
void finish_pending(AppState& state);

}
