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

// A new reading of a document, stored a step at a time beside its passages: its own passages, of the
// generation that this gives, are seen nowhere until `make_current`, and those of the others are then left
// for `left_over_passages` to remove. A later reading takes the place of one still being stored.
int64_t begin_reading(Connection& conn, Id workspace_id, Id id);
// The generation of the reading being stored, or of the current one while passages of others are left.
std::optional<int64_t> reading(Connection& conn, Id workspace_id, Id id);
// False when the document has gone or another reading took the place of this one.
bool make_current(Connection& conn, Id workspace_id, Id id, int64_t generation);
// Once no passages of another generation than the current one and the reading being stored are left.
void end_reading(Connection& conn, Id workspace_id, Id id);
// Those that may hold passages that no reading will make current, in no order. With `abandoning`, as after
// a crash or a lock, a reading still being stored is given up, so that its passages are among them.
std::vector<Document> with_passages_left(Connection& conn, bool abandoning);

// Those that came from the workspace's folder, in no order.
std::vector<Document> from_folder(Connection& conn, Id workspace_id);
// With its passages, pending or not, in one transaction: a caller takes many passages first, a step at a
// time (`chunk::delete_some_for_document`).
void remove(Connection& conn, Id workspace_id, Id id);
// Of the copies that the vault keeps.
std::set<std::string> blob_ids(Connection& conn, Id workspace_id);

void mark_indexed(Connection& conn, Id workspace_id, Id id, uint32_t identities_found, std::string_view at);
void set_source_modified(Connection& conn, Id workspace_id, Id id, int64_t modified, uint32_t nanoseconds);

// Empty when none were stored, or what was stored cannot be read.
std::vector<std::string> weak_values(Connection& conn, Id workspace_id, Id id);
void set_weak_values(Connection& conn, Id workspace_id, Id id, const std::vector<std::string>& values);

}
