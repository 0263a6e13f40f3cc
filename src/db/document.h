// The stored files of a workspace.
#pragma once

#include "db/connection.h"
#include "models/document.h"

namespace quelmor::db::document {

// A pending document (one stored or removed in steps) is left out by every read but `pending`.
void insert(Connection& conn, const Document& document, bool pending = false);
void set_pending(Connection& conn, Id workspace_id, Id id, bool pending);
// Those of every workspace, in no order.
std::vector<Document> pending(Connection& conn);

std::optional<Document> get(Connection& conn, Id workspace_id, Id id);
// Throws "document.not_found".
Document require(Connection& conn, Id workspace_id, Id id);
// Newest first.
std::vector<Document> list(Connection& conn, Id workspace_id);
// What a search holds a query against: a document's path in the folder, or else its name.
struct Named {
  std::string id;
  std::string name;
};
BOOST_DESCRIBE_STRUCT(Named, (), (id, name))
// Newest first, as `list`. The connection remembers them until the database changes, so that searches in a
// row read no document again.
const std::vector<Named>& names(Connection& conn, Id workspace_id);

// Those that came from the workspace's folder, in no order.
std::vector<Document> from_folder(Connection& conn, Id workspace_id);
// With its passages, pending or not.
void remove(Connection& conn, Id workspace_id, Id id);
// Of the copies that the vault keeps.
std::set<std::string> blob_ids(Connection& conn, Id workspace_id);

void mark_indexed(Connection& conn, Id workspace_id, Id id, uint32_t identities_found, std::string_view at);
void set_source_modified(Connection& conn, Id workspace_id, Id id, int64_t modified, uint32_t nanoseconds);

// Empty when none were stored, or what was stored cannot be read.
std::vector<std::string> weak_values(Connection& conn, Id workspace_id, Id id);
void set_weak_values(Connection& conn, Id workspace_id, Id id, const std::vector<std::string>& values);

}
