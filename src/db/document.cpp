/*
 * Stores documents and decides which generation of their passages counts. A new reading gets its
 * number from `begin_reading`, becomes the current one in `make_current`, and leaves `reading` set
 * until `end_reading` says that the old passages are gone. So a `reading` that differs from
 * `generation` is still being stored, an equal one means that there may be passages to clear away,
 * and NULL means neither. The names of documents are also cached with the connection, for as long
 * as its change mark stays the same.
 */
#include "db/document.h"

#include "db/chunk.h"
#include "db/embedding.h"
#include "db/passage_notes.h"

namespace quelmor::db::document {
namespace {

// `insert` binds its values and `build` reads its columns by position, so a column added here
// needs its place in both.
const std::string kColumns =
    "id, workspace_id, name, mime, size, pages, blob_id, tier, identities_found, created_at, indexed_at, "
    "source_path, source_modified, source_hash, reader, source_modified_ns";
// Passages are counted for the current generation only, so `chunks` does not move while a new
// reading is being stored.
const std::string kSelectAny = "SELECT " + kColumns + R"(,
    (SELECT COUNT(*) FROM chunk c
     WHERE c.document_id = d.id AND c.workspace_id = d.workspace_id AND c.generation = d.generation)
    FROM document d )";
const std::string kSelect = kSelectAny + "WHERE workspace_id = ?1 AND pending = 0 ";

// One mark covers the lists of all workspaces, as it tells only that something in the database
// changed. It is empty for lists read inside a transaction.
struct RememberedNames {
  std::optional<Connection::ChangeMark> as_of;
  std::map<std::string, std::vector<Named>, std::less<>> by_workspace;
};

Document build(const Statement& row) {
  Document d;
  row.read(d.id, d.workspace_id, d.name, d.mime, d.size, d.pages, d.blob_id, d.tier, d.identities_found,
           d.created_at, d.indexed_at, d.source_path, d.source_modified, d.source_hash, d.reader,
           d.source_modified_ns, d.chunks);
  return d;
}

}

void insert(Connection& conn, const Document& d, bool pending) {
  // `chunks` is not stored, as each read counts it anew. `pending` goes in with the row, so that a
  // document stored in steps is never visible in between.
  conn.execute("INSERT INTO document (" + kColumns +
                   ", pending) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               d.id, d.workspace_id, d.name, d.mime, d.size, d.pages, d.blob_id, d.tier, d.identities_found,
               d.created_at, d.indexed_at, d.source_path, d.source_modified, d.source_hash, d.reader,
               d.source_modified_ns, pending);
}

void set_pending(Connection& conn, Id workspace_id, Id id, bool pending) {
  conn.execute("UPDATE document SET pending = ?3 WHERE workspace_id = ?1 AND id = ?2", workspace_id, id,
               pending);
}

std::vector<Document> pending(Connection& conn) {
  return conn.query(kSelectAny + "WHERE pending <> 0").all(build);
}

// With generation 3, no reading and passages left up to generation 5, this gives 6. The inner
// values go through `coalesce` because SQLite's max of several arguments is NULL as soon as one of
// them is.
int64_t begin_reading(Connection& conn, Id workspace_id, Id id) {
  // Above every number that its passages have, so that no reading takes the number of passages left by
  // another, and the current reading's passages come before it in the index.
  constexpr auto kSql = R"(UPDATE document SET reading = 1 + max(generation, coalesce(reading, 0),
      coalesce((SELECT max(generation) FROM chunk WHERE workspace_id = ?1 AND document_id = ?2), 0))
      WHERE workspace_id = ?1 AND id = ?2 AND pending = 0 RETURNING reading)";
  const auto generation = conn.query(kSql, workspace_id, id).first<int64_t>();
  // No row comes back for a pending document either, so it is reported like a missing one.
  if (!generation) throw AppError("document.not_found", "That document no longer exists.");
  return *generation;
}

std::optional<int64_t> reading(Connection& conn, Id workspace_id, Id id) {
  // The outer optional is empty when there is no such document, the inner one when its `reading`
  // is NULL. Both come out as nullopt.
  return conn.query("SELECT reading FROM document WHERE workspace_id = ?1 AND id = ?2", workspace_id, id)
      .first<std::optional<int64_t>>()
      .value_or(std::nullopt);
}

// When this reading got 6 and a later one 7, the call with 6 matches no row and returns false.
// After a success `reading` stays equal to `generation`, which keeps the document in
// `with_passages_left`.
bool make_current(Connection& conn, Id workspace_id, Id id, int64_t generation) {
  constexpr auto kSql = R"(UPDATE document SET generation = reading
                           WHERE workspace_id = ?1 AND id = ?2 AND pending = 0 AND reading = ?3)";
  if (conn.execute(kSql, workspace_id, id, generation) == 0) return false;
  // Its passages are as good as new to the caches, and those of the other reading as gone.
  PassageNotes::note_insert(conn, id);
  PassageNotes::note_delete(conn);
  embedding::forget_cached(conn);
  return true;
}

void end_reading(Connection& conn, Id workspace_id, Id id) {
  // With generation 6 and a new reading 7 under way nothing changes, so that the new reading is
  // not lost.
  conn.execute(
      "UPDATE document SET reading = NULL WHERE workspace_id = ?1 AND id = ?2 AND reading = generation",
      workspace_id, id);
}

std::vector<Document> with_passages_left(Connection& conn, bool abandoning) {
  // With generation 3 and reading 6, `reading` becomes 3: the document is still found below, and a
  // late `make_current` with 6 fails.
  if (abandoning) conn.execute("UPDATE document SET reading = generation WHERE reading IS NOT NULL");
  return conn.query(kSelectAny + "WHERE reading IS NOT NULL AND pending = 0").all(build);
}

std::optional<Document> get(Connection& conn, Id workspace_id, Id id) {
  return conn.query(kSelect + "AND id = ?2", workspace_id, id).first(build);
}

Document require(Connection& conn, Id workspace_id, Id id) {
  auto document = get(conn, workspace_id, id);
  if (!document) throw AppError("document.not_found", "That document no longer exists.");
  // Without the move the document would be copied, since `*document` is not itself a local
  // variable.
  return std::move(*document);
}

std::vector<Document> list(Connection& conn, Id workspace_id) {
  return conn.query(kSelect + "ORDER BY created_at DESC, id DESC", workspace_id).all(build);
}

// The reference points into the cache and holds only until a later call clears it, which inside a
// transaction is the very next one.
const std::vector<Named>& names(Connection& conn, Id workspace_id) {
  auto& remembered = conn.attached<RememberedNames>();
  // What a transaction read may yet be rolled back.
  const auto mark = conn.in_transaction() ? std::nullopt : std::optional(conn.change_mark());
  // An empty mark never counts as a match, so lists read inside a transaction are not reused, even
  // by the first call after it.
  if (!mark || remembered.as_of != mark) {
    remembered.by_workspace.clear();
    remembered.as_of = mark;
  }
  auto known = remembered.by_workspace.find(workspace_id);
  if (known == remembered.by_workspace.end()) {
    constexpr auto kSql = R"(SELECT id, coalesce(source_path, name) FROM document WHERE workspace_id = ?1
                             ORDER BY created_at DESC, id DESC)";
    known = remembered.by_workspace.emplace(workspace_id, conn.query(kSql, workspace_id).all<Named>()).first;
  }
  return known->second;
}

std::vector<Document> from_folder(Connection& conn, Id workspace_id) {
  return conn.query(kSelect + "AND source_path IS NOT NULL", workspace_id).all(build);
}

void remove(Connection& conn, Id workspace_id, Id id) {
  // Both deletes take effect or neither does. Within a caller's transaction this is a savepoint,
  // and the caller's commit decides.
  conn.transaction([&] {
    chunk::delete_for_document(conn, workspace_id, id);
    conn.execute("DELETE FROM document WHERE workspace_id = ?1 AND id = ?2", workspace_id, id);
  });
}

// Pending documents are not left out, so the copy of one that is being stored or removed in steps
// is listed too. Documents that share a copy give its id once.
std::set<std::string> blob_ids(Connection& conn, Id workspace_id) {
  std::set<std::string> ids;
  auto rows =
      conn.query("SELECT blob_id FROM document WHERE workspace_id = ?1 AND blob_id <> ''", workspace_id);
  while (rows.next()) ids.insert(rows.column<std::string>(0));
  return ids;
}

void mark_indexed(Connection& conn, Id workspace_id, Id id, uint32_t identities_found, std::string_view at) {
  conn.execute(
      "UPDATE document SET identities_found = ?3, indexed_at = ?4 WHERE workspace_id = ?1 AND id = ?2",
      workspace_id, id, identities_found, at);
}

void set_source_modified(Connection& conn, Id workspace_id, Id id, int64_t modified, uint32_t nanoseconds) {
  conn.execute(
      "UPDATE document SET source_modified = ?3, source_modified_ns = ?4 WHERE workspace_id = ?1 AND id = ?2",
      workspace_id, id, modified, nanoseconds);
}

std::vector<std::string> weak_values(Connection& conn, Id workspace_id, Id id) {
  // A missing document and a NULL column end up as the same text, and what cannot be read as a
  // list gives the empty one.
  auto row = conn.query("SELECT COALESCE(weak_values, '') FROM document WHERE workspace_id = ?1 AND id = ?2",
                        workspace_id, id);
  return json::read_or<std::vector<std::string>>(row.first<std::string>().value_or(""), {});
}

void set_weak_values(Connection& conn, Id workspace_id, Id id, const std::vector<std::string>& values) {
  conn.execute("UPDATE document SET weak_values = ?3 WHERE workspace_id = ?1 AND id = ?2", workspace_id, id,
               values);
}

}
