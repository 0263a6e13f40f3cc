// From a file to a stored document: its text from the detection service, cut into passages, searched for
// sensitive terms. That may take minutes, in which the vault is free for others; it is written only at the
// very end. The document returned says which of its pages were scans.
#pragma once

#include "app/state.h"
#include "documents/reindex.h"
#include "documents/store.h"

namespace quelmor::ingest {

// The bytes come from `documents::read_file`, which holds them to the size limit. Throws
// "workspace.not_found", "document.empty" and the service's refusals.
Document ingest(AppState& state, const std::string& workspace_id, const documents::NewFile& file);

// The same for a stored document, from its original. Also throws "document.not_found" and
// "document.source_missing".
documents::Reindexed reread(AppState& state, const std::string& workspace_id, const std::string& document_id);

}
