// Giving a stored document the passages of a new reading.
#pragma once

#include "documents/detection.h"
#include "models/document.h"

namespace quelmor::documents {

// The counts are of the entries that the old passages used and the new reading no longer finds.
struct Reindexed {
  Document document;
  uint32_t identities_removed = 0;
  uint32_t identities_kept = 0;  // for another document or a conversation
};
BOOST_DESCRIBE_STRUCT(Reindexed, (), (document, identities_removed, identities_kept))

// One transaction. What the user redacted by hand counts as found while the text has it.
// Throws "document.not_found".
Reindexed reindex(db::Connection& conn, db::Id workspace_id, db::Id document_id, const Detected& detected);

}
