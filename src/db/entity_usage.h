// Where placeholders are used: in the texts that conversations sent, and in the passages of documents.
#pragma once

#include <set>

#include "db/connection.h"
#include "models/entity.h"

namespace quelmor::db::entity {

struct Usage {
  uint32_t conversations = 0;
  uint32_t documents = 0;

  bool operator==(const Usage&) const = default;
};
BOOST_DESCRIBE_STRUCT(Usage, (), (conversations, documents))

// By token; a token that is used nowhere has no entry.
using UsageMap = std::map<std::string, Usage, std::less<>>;

// Each of these three reads the workspace's texts once. `usage_all` counts well-formed placeholders only:
// "[PERSON_1]" and "[PERSON_1.first]". The other two decide what may be erased, so they count anything
// that begins like one, in either case.
UsageMap usage_all(Connection& conn, Id workspace_id);
UsageMap usage_except(Connection& conn, Id workspace_id, Id document_id);
Usage usage(Connection& conn, Id workspace_id, std::string_view token);

// The tokens of the well-formed placeholders in one document.
std::set<std::string> tokens_in(Connection& conn, Id workspace_id, Id document_id);

// Whether a message that was stored without its sent text holds the entry's value.
bool in_legacy_messages(Connection& conn, Id workspace_id, const Entity& entity);

}
