#include "db/chunk.h"

#include <cstring>
#include <set>

#include "base/lists.h"
#include "base/text.h"
#include "db/embedding.h"
#include "db/passage_notes.h"
#include "embedded/db.h"

namespace quelmor::db::chunk {
namespace {

const std::string kColumns = "id, document_id, workspace_id, ordinal, page, text_real, text_tokenized";
const std::string kSelect = "SELECT " + kColumns + " FROM chunk WHERE workspace_id = ?1 ";

// The schema's delete trigger scans the whole index once for every passage. Here it is scanned at most
// once, and not at all while passages have the same row numbers there as in their table, as they nearly
// always do.
size_t delete_where(Connection& conn, const std::string& condition, const auto&... arguments) {
  embedding::forget_cached(conn);
  PassageNotes::note_delete(conn);
  return conn.transaction([&] {
    const std::string passages = " FROM chunk WHERE " + condition;
    const std::string unindex = "DELETE FROM chunk_fts WHERE chunk_id IN (SELECT id" + passages + ")";
    const size_t found = conn.execute(unindex + " AND rowid IN (SELECT rowid" + passages + ")", arguments...);
    if (found < conn.query("SELECT COUNT(*)" + passages, arguments...).template one<size_t>()) {
      conn.execute(unindex, arguments...);
    }
    size_t deleted = 0;
    conn.without_triggers([&] { deleted = conn.execute("DELETE" + passages, arguments...); });
    return deleted;
  });
}

struct Stored {
  int64_t row = 0;
  std::string id;
};
BOOST_DESCRIBE_STRUCT(Stored, (), (row, id))

// For a few passages: each is found in the index by its row number there, which is nearly always the one
// that it has in its table, where a search by id would read the whole index once for each.
size_t delete_each(Connection& conn, const std::string& condition, const auto&... arguments) {
  embedding::forget_cached(conn);
  PassageNotes::note_delete(conn);
  return conn.transaction([&] {
    const auto passages =
        conn.query("SELECT rowid, id FROM chunk WHERE " + condition, arguments...).template all<Stored>();
    conn.without_triggers([&] {
      for (const auto& [row, id] : passages) {
        if (conn.execute("DELETE FROM chunk_fts WHERE rowid = ?1 AND chunk_id = ?2", row, id) == 0) {
          conn.execute("DELETE FROM chunk_fts WHERE chunk_id = ?1", id);
        }
        conn.execute("DELETE FROM chunk WHERE rowid = ?1", row);
      }
    });
    return passages.size();
  });
}

struct OwnerRow {
  std::string chunk_id;
  std::string document_id;
  std::string workspace_id;
};
BOOST_DESCRIBE_STRUCT(OwnerRow, (), (chunk_id, document_id, workspace_id))

PassageNotes::Owner owner_of(Connection& conn, PassageNotes& notes, int64_t index_row) {
  constexpr auto kSql = R"(
      SELECT c.id, c.document_id, c.workspace_id FROM chunk_fts f
      CROSS JOIN chunk c INDEXED BY chunk_document_by_id ON c.id = f.chunk_id WHERE f.rowid = ?1)";
  auto [chunk_id, document_id, workspace_id] =
      conn.query(kSql, index_row).first<OwnerRow>().value_or(OwnerRow());
  return {notes.place_of_workspace(workspace_id),
          std::make_shared<const Hit>(Hit{std::move(chunk_id), std::move(document_id)})};
}

// The index holds a workspace's id as one word.
std::string workspace_word(Id workspace_id) {
  std::string word(workspace_id);
  std::erase(word, '-');
  return word;
}

// Quoted for the index's query language, which then reads it as words and nothing else.
std::string phrase(std::string_view words) {
  std::string quoted = "\"";
  for (const char c : words) quoted.append(c == '"' ? 2 : 1, c);
  return quoted + '"';
}

bool is_stop_word(std::string_view word) {
  static const auto kStopWords = text::lines(embedded::query_stop_words_txt());
  return lists::contains(kStopWords, word);
}

}

void insert(Connection& conn, const Chunk& chunk) {
  PassageNotes::note_insert(conn, chunk.document_id);
  conn.insert("chunk", kColumns, chunk);
}

std::vector<Chunk> list_for_document(Connection& conn, Id workspace_id, Id document_id) {
  return first_of_document(conn, workspace_id, document_id, std::numeric_limits<uint32_t>::max());
}

std::vector<Chunk> first_of_document(Connection& conn, Id workspace_id, Id document_id, uint32_t limit) {
  return conn
      .query(kSelect + "AND document_id = ?2 ORDER BY ordinal LIMIT ?3", workspace_id, document_id, limit)
      .all<Chunk>();
}

std::vector<Chunk> get_many(Connection& conn, Id workspace_id, std::span<const std::string> ids) {
  const std::string sql = kSelect + "AND id = ?2";
  std::vector<Chunk> chunks;
  for (const std::string& id : ids) {
    if (auto chunk = conn.query(sql, workspace_id, id).first<Chunk>()) chunks.push_back(std::move(*chunk));
  }
  return chunks;
}

uint32_t count(Connection& conn, Id workspace_id) {
  return conn.query("SELECT COUNT(*) FROM chunk WHERE workspace_id = ?1", workspace_id).one<uint32_t>();
}

std::vector<std::string> some_texts(Connection& conn, Id workspace_id, uint32_t limit) {
  return conn.query("SELECT text_real FROM chunk WHERE workspace_id = ?1 LIMIT ?2", workspace_id, limit)
      .all<std::string>();
}

void delete_for_document(Connection& conn, Id workspace_id, Id document_id) {
  delete_where(conn, "workspace_id = ?1 AND document_id = ?2", workspace_id, document_id);
}

void delete_for_workspace(Connection& conn, Id workspace_id) {
  delete_where(conn, "workspace_id = ?1", workspace_id);
}

size_t delete_some_for_document(Connection& conn, Id workspace_id, Id document_id, uint32_t limit) {
  return delete_each(conn, "workspace_id = ?1 AND document_id = ?2 ORDER BY ordinal LIMIT ?3", workspace_id,
                     document_id, limit);
}

size_t delete_some_for_workspace(Connection& conn, Id workspace_id, uint32_t limit) {
  return delete_each(conn, "workspace_id = ?1 ORDER BY document_id, ordinal LIMIT ?2", workspace_id, limit);
}

std::vector<std::string> query_terms(std::string_view question) {
  std::set<std::string> terms;
  for (std::string_view word : text::words(question, [](char32_t c) { return !text::is_alnum(c); })) {
    std::string term = text::lower(word);
    if (text::count_chars(word) >= 2 && !is_stop_word(term)) terms.insert(std::move(term));
  }
  return {terms.begin(), terms.end()};
}

std::vector<Match> matching(Connection& conn, Id workspace_id, std::span<const std::string> terms) {
  // The index would look up every term before it finds that the workspace has none.
  constexpr auto kAny = "SELECT EXISTS (SELECT 1 FROM chunk WHERE workspace_id = ?1)";
  if (terms.empty() || !conn.query(kAny, workspace_id).one<bool>()) return {};
  // The workspace is phrase 0; the terms follow it in their order.
  const std::string query =
      text::concat("workspace : ", phrase(workspace_word(workspace_id)), " AND text_real : (",
                   text::join(lists::map(terms, phrase), " OR "), ")");
  PassageNotes& notes = PassageNotes::of(conn);
  const size_t workspace = notes.place_of_workspace(workspace_id);
  std::vector<Match> matches;
  constexpr auto kSql = "SELECT rowid, matched_terms(chunk_fts, 1) FROM chunk_fts WHERE chunk_fts MATCH ?1";
  for (auto rows = conn.query(kSql, query); rows.next();) {
    const auto row = rows.column<int64_t>(0);
    auto known = notes.owners.find(row);
    if (known == notes.owners.end()) known = notes.owners.emplace(row, owner_of(conn, notes, row)).first;
    const PassageNotes::Owner& owner = known->second;
    if (owner.workspace != workspace) continue;
    const ByteView found = rows.column<ByteView>(1);
    Match& match = matches.emplace_back(owner.passage);
    match.terms.resize(found.size() / sizeof(uint16_t));
    std::memcpy(match.terms.data(), found.data(), match.terms.size() * sizeof(uint16_t));
  }
  return matches;
}

std::vector<Hit> holding(Connection& conn, Id workspace_id, std::string_view question) {
  return lists::map(matching(conn, workspace_id, query_terms(question)),
                    [](const Match& match) { return *match.passage; });
}

}
