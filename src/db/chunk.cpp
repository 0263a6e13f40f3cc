#include "db/chunk.h"

#include <cstring>
#include <set>

#include "base/lists.h"
#include "base/text.h"
#include "db/embedding.h"
#include "db/passage_notes.h"
#include "db/search_function.h"
#include "db/setting.h"
#include "embedded/db.h"

namespace quelmor::db::chunk {
namespace {

const std::string kColumns = "id, document_id, workspace_id, ordinal, page, text_real, text_tokenized";
// Of the document's current reading, not of one being stored or left over.
constexpr auto kCurrent = " generation = (SELECT generation FROM document d WHERE d.id = chunk.document_id) ";
const std::string kSelect =
    text::concat("SELECT ", kColumns, " FROM chunk WHERE", kCurrent, "AND workspace_id = ?1 ");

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

// Taking a passage's words out of the index at once rewrites a page of it for each word, which costs more
// the larger the index; a merge rewrites each page of the index once. When what goes is at least this
// share of the vault's passages, its words are only marked deleted, and the index owes a merge that
// rewrites it without them.
constexpr size_t kPassagesMergedAsFastAsOneTakenOut = 100;
// A step's worth in a large vault, either way.
constexpr uint32_t kMarkedAtATime = 100;
constexpr uint32_t kTakenOutAtATime = 10;

// Kept while the index may hold words of deleted passages.
constexpr auto kMergeOwed = "search_index.merge_owed";

void set_secure_delete(Connection& conn, bool on) {
  conn.execute("INSERT INTO chunk_fts (chunk_fts, rank) VALUES ('secure-delete', ?1)", on ? 1 : 0);
}

// Bounded by the passages that go: the vault's are counted only as far as the comparison needs.
bool marking_pays(Connection& conn, const std::string& scope, const auto&... arguments) {
  const auto going =
      conn.query("SELECT COUNT(*) FROM chunk WHERE " + scope, arguments...).template one<size_t>();
  const size_t enough = going * kPassagesMergedAsFastAsOneTakenOut;
  constexpr auto kCountUpTo = "SELECT COUNT(*) FROM (SELECT 1 FROM chunk LIMIT ?1)";
  return going > 0 && conn.query(kCountUpTo, enough + 1).template one<size_t>() <= enough;
}

// Runs `work`, whose deletions only mark their words deleted in the index, and records the merge owed.
void marking_deleted(Connection& conn, const std::function<void()>& work) {
  setting::set(conn, kMergeOwed, "1");
  set_secure_delete(conn, false);
  OnFailure secure_again([&] { set_secure_delete(conn, true); });
  work();
  // The index writes what it holds in memory with the setting of that moment: now, as marks.
  conn.execute("INSERT INTO chunk_fts (chunk_fts) VALUES ('flush')");
  set_secure_delete(conn, true);
}

// A merge of the index stops once it has written enough pages, not once it has read enough: where few
// passages survive, one merge would read the whole index to write almost nothing. With this many or fewer
// left, a new index is built from them in one step, and the old one is cleared a step at a time.
constexpr size_t kRebuiltAtOnce = 1'000;
// Of the old index's pages, a step's worth.
constexpr int kLeftPagesAtATime = 50;
// The index that a rebuild replaced, until it is cleared.
constexpr auto kLeftIndex = "chunk_fts_left";

bool left_index_exists(Connection& conn) {
  return conn.query("SELECT EXISTS (SELECT 1 FROM sqlite_schema WHERE name = ?1)", kLeftIndex).one<bool>();
}

// Overwrites some of the old index's pages; drops it once they are gone.
void clear_some_of_left_index(Connection& conn) {
  const size_t cleared =
      conn.execute(text::concat("DELETE FROM ", kLeftIndex, "_data WHERE rowid IN (SELECT rowid FROM ",
                                kLeftIndex, "_data LIMIT ", kLeftPagesAtATime, ")"));
  if (cleared == 0) conn.execute(text::concat("DROP TABLE ", kLeftIndex));
}

bool few_survive(Connection& conn) {
  constexpr auto kCountUpTo = "SELECT COUNT(*) FROM (SELECT 1 FROM chunk_fts LIMIT ?1)";
  return conn.query(kCountUpTo, kRebuiltAtOnce + 1).one<size_t>() <= kRebuiltAtOnce;
}

// The index is renamed aside and made again, as it was defined, from the passages that it still holds, with
// the same row numbers. The triggers name the index, so the renaming leaves them as they are.
void rebuild_from_survivors(Connection& conn) {
  const auto definition =
      conn.query("SELECT sql FROM sqlite_schema WHERE name = 'chunk_fts'").one<std::string>();
  conn.execute("INSERT INTO chunk_fts (chunk_fts) VALUES ('flush')");
  conn.execute("PRAGMA legacy_alter_table = ON");
  {
    const OnExit modern([&] { conn.execute("PRAGMA legacy_alter_table = OFF"); });
    conn.execute(text::concat("ALTER TABLE chunk_fts RENAME TO ", kLeftIndex));
  }
  conn.execute(definition);
  set_secure_delete(conn, true);
  conn.execute(
      text::concat("INSERT INTO chunk_fts (rowid, text_real, chunk_id, workspace) "
                   "SELECT rowid, text_real, chunk_id, workspace FROM ",
                   kLeftIndex));
}

// One bounded piece of what the index owes; false once it owes nothing.
bool tidy_index_once(Connection& conn) {
  // Each writes about this many pages of the merged index; pages that hold only deleted passages' words
  // are dropped without counting.
  constexpr int kPagesAtATime = 32;
  if (left_index_exists(conn)) {
    clear_some_of_left_index(conn);
    return true;
  }
  if (!setting::get(conn, kMergeOwed)) return false;
  if (few_survive(conn)) {
    rebuild_from_survivors(conn);
    setting::remove(conn, kMergeOwed);
    return true;
  }
  const int64_t before = conn.change_mark().second;
  // Negative: every segment of the index is merged into one, and deleted passages' words are dropped.
  conn.execute("INSERT INTO chunk_fts (chunk_fts, rank) VALUES ('merge', ?1)", -kPagesAtATime);
  // Less than two changes: the index was already one segment, holding nothing deleted.
  if (conn.change_mark().second - before >= 2) return true;
  setting::remove(conn, kMergeOwed);
  return false;
}

// An unsigned number as the index writes it: seven bits a byte, the most significant first, each byte but
// the last with its high bit set, the ninth byte whole. None past the end.
std::optional<uint64_t> read_number(std::string_view& bytes) {
  uint64_t value = 0;
  for (size_t i = 0; i < bytes.size() && i < 9; ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (i == 8) {
      bytes.remove_prefix(9);
      return value << 8 | byte;
    }
    value = value << 7 | (byte & 0x7F);
    if ((byte & 0x80) == 0) {
      bytes.remove_prefix(i + 1);
      return value;
    }
  }
  return std::nullopt;
}

// The number of segments that the index is in, from its record of its own structure (the row numbered 10 of
// its table of data): a cookie of 4 bytes, then, after a mark of a later version of the record if there is
// one, the number of levels and that of segments. 0 when the record is not as expected.
uint64_t pieces_of_index(Connection& conn) {
  constexpr int64_t kStructureRow = 10;
  constexpr size_t kCookieBytes = 4;
  constexpr std::string_view kLaterVersion("\xFF\x00\x00\x01", 4);
  auto rows = conn.query("SELECT block FROM chunk_fts_data WHERE id = ?1", kStructureRow);
  if (!rows.next()) return 0;
  std::string_view bytes = chars_of(rows.column<ByteView>(0));
  if (bytes.size() < kCookieBytes) return 0;
  bytes.remove_prefix(kCookieBytes);
  if (bytes.starts_with(kLaterVersion)) bytes.remove_prefix(kLaterVersion.size());
  if (!read_number(bytes)) return 0;
  return read_number(bytes).value_or(0);
}

struct Stored {
  int64_t row = 0;
  std::string id;
};
BOOST_DESCRIBE_STRUCT(Stored, (), (row, id))

// For a few passages: each is found in the index by its row number there, which is nearly always the one
// that it has in its table, where a search by id would read the whole index once for each.
size_t delete_some(Connection& conn, const std::string& scope, std::string_view order,
                   const auto&... arguments) {
  embedding::forget_cached(conn);
  PassageNotes::note_delete(conn);
  return conn.transaction([&] {
    const bool mark = index_owes_merge(conn) || marking_pays(conn, scope, arguments...);
    const auto passages = conn.query(text::concat("SELECT rowid, id FROM chunk WHERE ", scope, " ORDER BY ",
                                                  order, " LIMIT ", mark ? kMarkedAtATime : kTakenOutAtATime),
                                     arguments...)
                              .template all<Stored>();
    const auto delete_them = [&] {
      conn.without_triggers([&] {
        for (const auto& [row, id] : passages) {
          if (conn.execute("DELETE FROM chunk_fts WHERE rowid = ?1 AND chunk_id = ?2", row, id) == 0) {
            conn.execute("DELETE FROM chunk_fts WHERE chunk_id = ?1", id);
          }
          conn.execute("DELETE FROM chunk WHERE rowid = ?1", row);
        }
      });
    };
    if (mark && !passages.empty()) {
      marking_deleted(conn, delete_them);
    } else {
      delete_them();
    }
    return passages.size();
  });
}

PassageNotes::Owner owner_of(Connection& conn, PassageNotes& notes, int64_t index_row) {
  constexpr auto kSql = R"(
      SELECT c.id, c.document_id, c.workspace_id,
        COALESCE((SELECT sz FROM chunk_fts_docsize WHERE id = f.rowid), x'')
      FROM chunk_fts f CROSS JOIN chunk c INDEXED BY chunk_document_by_id ON c.id = f.chunk_id
      WHERE f.rowid = ?1 AND c.generation = (SELECT generation FROM document d WHERE d.id = c.document_id))";
  auto rows = conn.query(kSql, index_row);
  if (!rows.next()) return {notes.place_of_workspace(""), std::make_shared<const Hit>()};
  return {notes.place_of_workspace(rows.column<std::string_view>(2)),
          std::make_shared<const Hit>(Hit{rows.column<std::string>(0), rows.column<std::string>(1)}),
          text_length_of(chars_of(rows.column<ByteView>(3)))};
}

// From this many passages unknown to a search, all of the workspace's are learnt at once.
constexpr size_t kOwnersLearnedAtOnce = 256;

// Every passage of the workspace's documents as they now read, by its row, which is its row in the index
// too, from the index of passages by document, with the length of the index's row: a search that finds much
// of a large workspace then reads no passage's words back to learn whose they are, nor any row's length. A
// row of the index that is not numbered as its passage is learnt from the index, one at a time, as before.
void learn_owners(Connection& conn, PassageNotes& notes, Id workspace_id) {
  if (!notes.learnt.insert(std::string(workspace_id)).second) return;
  constexpr auto kSql = R"(
      SELECT c.rowid, c.id, c.document_id, COALESCE(s.sz, x'') FROM document d
      CROSS JOIN chunk c INDEXED BY chunk_by_document
      ON c.workspace_id = d.workspace_id AND c.document_id = d.id AND c.generation = d.generation
      LEFT JOIN chunk_fts_docsize s ON s.id = c.rowid
      WHERE d.workspace_id = ?1)";
  const size_t workspace = notes.place_of_workspace(workspace_id);
  for (auto rows = conn.query(kSql, workspace_id); rows.next();) {
    notes.owners.try_emplace(
        rows.column<int64_t>(0), workspace,
        std::make_shared<const Hit>(Hit{rows.column<std::string>(1), rows.column<std::string>(2)}),
        text_length_of(chars_of(rows.column<ByteView>(3))));
  }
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

void insert(Connection& conn, const Chunk& chunk, int64_t generation) {
  PassageNotes::note_insert(conn, chunk.document_id);
  conn.execute(text::concat("INSERT INTO chunk (", kColumns, ", generation) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               chunk.id, chunk.document_id, chunk.workspace_id, chunk.ordinal, chunk.page, chunk.text_real,
               chunk.text_tokenized, generation);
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

size_t delete_some_for_document(Connection& conn, Id workspace_id, Id document_id) {
  return delete_some(conn, "workspace_id = ?1 AND document_id = ?2", "generation, ordinal", workspace_id,
                     document_id);
}

size_t delete_some_left_over(Connection& conn, Id workspace_id, Id document_id) {
  constexpr auto kLeftOver = R"(workspace_id = ?1 AND document_id = ?2
      AND generation <> (SELECT generation FROM document WHERE id = ?2)
      AND generation IS NOT (SELECT reading FROM document WHERE id = ?2))";
  return delete_some(conn, kLeftOver, "generation, ordinal", workspace_id, document_id);
}

size_t delete_some_for_workspace(Connection& conn, Id workspace_id) {
  return delete_some(conn, "workspace_id = ?1", "document_id, generation, ordinal", workspace_id);
}

bool index_owes_merge(Connection& conn) {
  return setting::get(conn, kMergeOwed).has_value() || left_index_exists(conn);
}

bool index_in_pieces(Connection& conn) {
  // More than there are levels of merging in a large index, each of which may hold a piece or two.
  constexpr uint64_t kMostPieces = 8;
  return pieces_of_index(conn) > kMostPieces;
}

bool owe_merge_if_in_pieces(Connection& conn) {
  if (index_owes_merge(conn)) return true;
  if (!index_in_pieces(conn)) return false;
  setting::set(conn, kMergeOwed, "1");
  return true;
}

bool merge_index_some(Connection& conn, const StepBudget& budget) {
  return conn.transaction([&] {
    while (tidy_index_once(conn)) {
      if (budget.spent()) return false;
    }
    return true;
  });
}

std::vector<std::string> query_terms(std::string_view question) {
  std::set<std::string> terms;
  for (std::string_view word : text::words(question, [](char32_t c) { return !text::is_alnum(c); })) {
    std::string term = text::lower(word);
    if (text::count_chars(word) >= 2 && !is_stop_word(term)) terms.insert(std::move(term));
  }
  return {terms.begin(), terms.end()};
}

bool holds(Connection& conn, Id workspace_id, std::string_view term) {
  const std::string query =
      text::concat("workspace : ", phrase(workspace_word(workspace_id)), " AND text_real : ", phrase(term));
  return conn.query("SELECT EXISTS (SELECT 1 FROM chunk_fts WHERE chunk_fts MATCH ?1)", query).one<bool>();
}

Matches matching(Connection& conn, Id workspace_id, std::span<const std::string> terms) {
  // The index would look up every term before it finds that the workspace has none.
  constexpr auto kAny = "SELECT EXISTS (SELECT 1 FROM chunk WHERE workspace_id = ?1)";
  if (terms.empty() || !conn.query(kAny, workspace_id).one<bool>()) return {};
  // The workspace is phrase 0; the terms follow it in their order.
  const std::string query =
      text::concat("workspace : ", phrase(workspace_word(workspace_id)), " AND text_real : (",
                   text::join(lists::map(terms, phrase), " OR "), ")");
  PassageNotes& notes = PassageNotes::of(conn);
  const size_t workspace = notes.place_of_workspace(workspace_id);
  Bm25 bm25;
  Matches matches;
  const auto add = [&](const PassageNotes::Owner& owner, const PassageTerms& terms) {
    if (owner.workspace != workspace) return;
    Match& match = matches.passages.emplace_back(owner.passage);
    match.terms.assign(terms.terms.begin(), terms.terms.end());
    match.words = bm25.share(terms.terms, terms.times, owner.length);
  };
  // Rows whose passages the notes do not know yet, kept until they are learnt.
  std::vector<std::pair<int64_t, PassageTerms>> unknown;
  constexpr auto kSql = "SELECT rowid, passage_terms(chunk_fts, 1) FROM chunk_fts WHERE chunk_fts MATCH ?1";
  for (auto rows = conn.query(kSql, query); rows.next();) {
    const auto row = rows.column<int64_t>(0);
    PassageTerms terms = PassageTerms::read(chars_of(rows.column<ByteView>(1)));
    // The first row gives the terms' rarity, whichever workspace it is of.
    if (!terms.rarity.empty()) {
      bm25 = {.rarity = std::move(terms.rarity), .average_length = terms.head.average_length};
      for (const double rarity : bm25.rarity) bm25.ideal += rarity;
    }
    if (const auto known = notes.owners.find(row); known != notes.owners.end()) {
      add(known->second, terms);
    } else {
      unknown.emplace_back(row, std::move(terms));
    }
  }
  if (unknown.size() >= kOwnersLearnedAtOnce) learn_owners(conn, notes, workspace_id);
  for (const auto& [row, terms] : unknown) {
    auto known = notes.owners.find(row);
    if (known == notes.owners.end()) known = notes.owners.emplace(row, owner_of(conn, notes, row)).first;
    add(known->second, terms);
  }
  if (bm25.ideal > 0) {
    matches.rarity = lists::map(bm25.rarity, [&](double rarity) { return rarity / bm25.ideal; });
  }
  return matches;
}

std::vector<Hit> holding(Connection& conn, Id workspace_id, std::string_view question) {
  return lists::map(matching(conn, workspace_id, query_terms(question)).passages,
                    [](const Match& match) { return *match.passage; });
}

}
