// The dictionary entries that a document uses, and who else needs them.
#pragma once

#include <span>

#include "db/connection.h"
#include "db/entity_usage.h"
#include "models/entity.h"

namespace quelmor::documents {

// The later of two holds.
enum class Elsewhere { Nowhere, Chats, Documents };

struct Name {
  Entity entity;
  Elsewhere elsewhere;  // of the entry or of any that is merged into it, since they are erased together
};

// The entries whose placeholders the document's passages hold, but for those already erased, from a scan
// of the document that has just read its last row.
std::vector<Name> names_in(db::Connection& conn, db::Id workspace_id,
                           const db::entity::UsageScan::Found& found);
// The same for some of those placeholders, with what the scan found of the others' use.
std::vector<Name> names_in(db::Connection& conn, db::Id workspace_id, std::span<const std::string> tokens,
                           const db::entity::UsageMap& elsewhere);

struct NameImpact {
  uint32_t only_here = 0;
  uint32_t in_other_documents = 0;
  uint32_t in_chats = 0;
};
BOOST_DESCRIBE_STRUCT(NameImpact, (), (only_here, in_other_documents, in_chats))

// Throws "document.not_found".
NameImpact name_impact(db::Connection& conn, db::Id workspace_id, db::Id document_id,
                       const db::entity::UsageScan::Found& found);

}
