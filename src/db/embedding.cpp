#include "db/embedding.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "db/chunk.h"
#include "db/passage_notes.h"
#include "db/setting.h"

namespace quelmor::db::embedding {
namespace {

constexpr int64_t kMostCachedVectors = 60'000;
// Set when the vault was brought up to date with vectors that name no document, until they all do.
constexpr auto kVectorsUnnamed = "search_index.vectors_unnamed";
constexpr std::string_view kAfterEveryId = "\U0010FFFF";

// What a list was read from. Deleting passages empties the cache, and any other change alters this.
struct Stamp {
  std::string workspace_id;
  std::string model;
  int64_t rows = 0;
  int64_t highest_rowid = 0;

  bool operator==(const Stamp&) const = default;
};
BOOST_DESCRIBE_STRUCT(Stamp, (), (workspace_id, model, rows, highest_rowid))

// Kept with the connection, which is used by one thread at a time and takes the cache with it when it closes.
struct Cached {
  Stamp stamp;
  std::shared_ptr<const std::vector<Embedded>> vectors;
  // While the connection has written nothing, and no other has, the list is the same without counting it
  // again. None for a list read inside a transaction, which may be rolled back.
  std::optional<Connection::ChangeMark> unchanged_since;
};

// A list being read into the cache in steps.
struct Loading {
  std::string workspace_id;
  std::string model;
  Connection::ChangeMark since;
  int64_t after_row = 0;
  int64_t rows = 0;
  std::vector<Embedded> vectors;
};

static_assert(std::endian::native == std::endian::little, "vectors are stored as little-endian floats");

constexpr float kLargestValue = 127;

// By row, in the order of the index by workspace and model; so `cache_some` can go on where it stopped. The
// passage is looked up only for a vector stored before vectors named their documents; one whose passage is
// gone names none.
constexpr auto kAllSql = R"(
    SELECT e.chunk_id, COALESCE(e.document_id, (SELECT c.document_id FROM chunk c INDEXED BY chunk_document_by_id
      WHERE c.id = e.chunk_id AND c.workspace_id = e.workspace_id)), e.vector, e.rowid
    FROM chunk_embedding e INDEXED BY chunk_embedding_by_model
    WHERE e.workspace_id = ?1 AND e.model = ?2 AND e.rowid > ?3 ORDER BY e.rowid LIMIT ?4)";

// Adds the row's vector to the list, unless its passage is gone.
void add(const Statement& row, Loading& loading) {
  ++loading.rows;
  loading.after_row = row.column<int64_t>(3);
  auto document_id = row.column<std::optional<std::string>>(1);
  if (!document_id) return;
  loading.vectors.push_back(
      {row.column<std::string>(0), std::move(*document_id), from_bytes(row.column<ByteView>(2))});
}

Stamp stamp_of(Connection& conn, Id workspace_id, std::string_view model) {
  constexpr auto kSql =
      "SELECT ?1, ?2, COUNT(*), COALESCE(MAX(rowid), 0) FROM chunk_embedding WHERE workspace_id = ?1 AND "
      "model = ?2";
  return conn.query(kSql, workspace_id, model).one<Stamp>();
}

}

Compact Compact::of(std::span<const float> vector) {
  Compact compact{.values = std::vector<int8_t>(vector.size())};
  if (!std::ranges::all_of(vector, [](float value) { return std::isfinite(value); })) {
    compact.scale = std::numeric_limits<float>::quiet_NaN();
    return compact;
  }
  float largest = 0;
  for (const float value : vector) largest = std::max(largest, std::abs(value));
  if (largest == 0) return compact;
  compact.scale = largest / kLargestValue;
  for (size_t i = 0; i < vector.size(); ++i) {
    compact.values[i] =
        static_cast<int8_t>(std::clamp(std::round(vector[i] / compact.scale), -kLargestValue, kLargestValue));
  }
  return compact;
}

std::vector<float> Compact::floats() const {
  std::vector<float> vector(values.size());
  for (size_t i = 0; i < values.size(); ++i) vector[i] = static_cast<float>(values[i]) * scale;
  return vector;
}

Bytes to_bytes(const Compact& vector) {
  const size_t padding = (4 - vector.values.size() % 4) % 4;
  Bytes bytes(vector.values.size() + sizeof(float) + padding + 1, 0);
  std::memcpy(bytes.data(), vector.values.data(), vector.values.size());
  std::memcpy(bytes.data() + vector.values.size(), &vector.scale, sizeof(float));
  bytes.back() = static_cast<uint8_t>(padding);
  return bytes;
}

Compact from_bytes(ByteView bytes) {
  if (bytes.size() % 4 == 0) {
    std::vector<float> floats(bytes.size() / sizeof(float));
    if (!floats.empty()) std::memcpy(floats.data(), bytes.data(), bytes.size());
    return Compact::of(floats);
  }
  const size_t padding = bytes.empty() ? 0 : bytes.back();
  if (bytes.size() % 4 != 1 || padding > 3 || bytes.size() < sizeof(float) + padding + 1) return {};
  const size_t length = bytes.size() - sizeof(float) - padding - 1;
  const auto* values = reinterpret_cast<const int8_t*>(bytes.data());
  Compact vector{.values = std::vector<int8_t>(values, values + length)};
  std::memcpy(&vector.scale, bytes.data() + length, sizeof(float));
  return vector;
}

void insert(Connection& conn, Id workspace_id, Id chunk_id, std::string_view model,
            std::span<const float> vector) {
  conn.execute(R"(INSERT INTO chunk_embedding (chunk_id, workspace_id, model, vector, document_id)
                  SELECT id, workspace_id, ?3, ?4, document_id FROM chunk WHERE id = ?1 AND workspace_id = ?2
                  ON CONFLICT (chunk_id, model)
                  DO UPDATE SET vector = excluded.vector, document_id = excluded.document_id)",
               chunk_id, workspace_id, model, to_bytes(Compact::of(vector)));
}

std::vector<Embedded> all(Connection& conn, Id workspace_id, std::string_view model) {
  Loading loading;
  for (auto rows = conn.query(kAllSql, workspace_id, model, 0, -1); rows.next();) add(rows, loading);
  return std::move(loading.vectors);
}

std::shared_ptr<const std::vector<Embedded>> all_cached(Connection& conn, Id workspace_id,
                                                        std::string_view model) {
  Cached& cached = conn.attached<Cached>();
  const auto mark = conn.in_transaction() ? std::nullopt : std::optional(conn.change_mark());
  const bool same_list =
      cached.vectors && cached.stamp.workspace_id == workspace_id && cached.stamp.model == model;
  if (same_list && mark && cached.unchanged_since == mark) return cached.vectors;
  if (cached.vectors) {
    const Stamp stamp = stamp_of(conn, workspace_id, model);
    if (cached.stamp == stamp) {
      cached.unchanged_since = mark;
      return cached.vectors;
    }
  }

  cached = {};  // first, so that two lists are never in memory at once
  // What `cache_some` has read of this list, while nothing was written, is not read again.
  Loading loading = std::exchange(conn.attached<Loading>(), {});
  if (!mark || loading.workspace_id != workspace_id || loading.model != model || loading.since != *mark) {
    loading = {};
  }
  // The list's stamp is that of the rows read, which one statement reads as they stood at one moment: the
  // stamp's own count would read the index of vectors once more.
  for (auto rows = conn.query(kAllSql, workspace_id, model, loading.after_row, -1); rows.next();) {
    add(rows, loading);
  }
  const Stamp stamp{.workspace_id = std::string(workspace_id),
                    .model = std::string(model),
                    .rows = loading.rows,
                    .highest_rowid = loading.after_row};
  auto vectors = std::make_shared<const std::vector<Embedded>>(std::move(loading.vectors));
  if (stamp.rows <= kMostCachedVectors) cached = {stamp, vectors, mark};
  return vectors;
}

void forget_cached(Connection& conn) {
  conn.attached<Cached>() = {};
  conn.attached<Loading>() = {};
}

bool cache_some(Connection& conn, Id workspace_id, std::string_view model, uint32_t most) {
  Cached& cached = conn.attached<Cached>();
  Loading& loading = conn.attached<Loading>();
  // A list read inside a transaction could be rolled back.
  if (conn.in_transaction()) return false;
  if (cached.vectors) {
    loading = {};
    return true;
  }
  const auto mark = conn.change_mark();
  if (loading.workspace_id != workspace_id || loading.model != model || loading.since != mark) {
    loading = {.workspace_id = std::string(workspace_id), .model = std::string(model), .since = mark};
  }
  size_t read = 0;
  for (auto rows = conn.query(kAllSql, workspace_id, model, loading.after_row, most); rows.next(); ++read) {
    add(rows, loading);
  }
  const bool too_many = std::cmp_greater(loading.vectors.size(), kMostCachedVectors);
  if (read == most && !too_many) return false;

  const Stamp stamp = stamp_of(conn, workspace_id, model);
  if (!too_many && stamp.rows == loading.rows) {
    cached = {stamp, std::make_shared<const std::vector<Embedded>>(std::move(loading.vectors)), mark};
  }
  loading = {};
  return true;
}

std::optional<int64_t> name_documents_some(Connection& conn, int64_t after_row, uint32_t limit) {
  struct Row {
    int64_t row = 0;
    bool unnamed = false;
  };
  constexpr auto kLookSql =
      "SELECT rowid, document_id IS NULL FROM chunk_embedding WHERE rowid > ?1 ORDER BY rowid LIMIT ?2";
  constexpr auto kNameSql = R"(
      UPDATE chunk_embedding SET document_id = (SELECT c.document_id FROM chunk c INDEXED BY chunk_document_by_id
        WHERE c.id = chunk_embedding.chunk_id AND c.workspace_id = chunk_embedding.workspace_id)
      WHERE rowid = ?1)";
  if (!setting::get(conn, kVectorsUnnamed)) return std::nullopt;
  std::vector<Row> rows;
  for (auto found = conn.query(kLookSql, after_row, limit); found.next();) {
    rows.push_back({found.column<int64_t>(0), found.column<bool>(1)});
  }
  if (rows.empty()) {
    setting::remove(conn, kVectorsUnnamed);
    return std::nullopt;
  }
  // A vector stored since names its document already.
  if (std::ranges::any_of(rows, &Row::unnamed)) {
    conn.transaction([&] {
      for (const Row& row : rows) {
        if (row.unnamed) conn.execute(kNameSql, row.row);
      }
    });
  }
  return rows.back().row;
}

std::optional<Indexed> newest_indexed(Connection& conn) {
  constexpr auto kSql = "SELECT workspace_id, model FROM chunk_embedding ORDER BY rowid DESC LIMIT 1";
  return conn.query(kSql).first<Indexed>();
}

size_t remove_some_of_other_models(Connection& conn, Id workspace_id, std::string_view model,
                                   uint32_t limit) {
  constexpr auto kSql = R"(
      DELETE FROM chunk_embedding WHERE rowid IN (SELECT rowid FROM chunk_embedding
      WHERE workspace_id = ?1 AND model <> ?2 LIMIT ?3))";
  return conn.execute(kSql, workspace_id, model, limit);
}

std::vector<Chunk> missing(Connection& conn, Id workspace_id, std::string_view model, uint32_t limit) {
  constexpr auto kSql = R"(
      SELECT c.id FROM chunk c WHERE c.workspace_id = ?1 AND c.document_id >= ?4
      AND c.generation = (SELECT generation FROM document d WHERE d.id = c.document_id)
      AND NOT EXISTS (SELECT 1 FROM chunk_embedding e WHERE e.chunk_id = c.id AND e.model = ?2)
      ORDER BY c.document_id, c.generation, c.ordinal LIMIT ?3)";
  if (limit == 0) return {};
  std::string& start =
      PassageNotes::of(conn).embedded_before[{std::string(workspace_id), std::string(model)}];
  const auto ids = conn.query(kSql, workspace_id, model, limit, start).all<std::string>();
  auto passages = chunk::get_many(conn, workspace_id, ids);
  start = passages.empty() ? kAfterEveryId : passages.front().document_id;
  return passages;
}

uint32_t count_missing(Connection& conn, Id workspace_id, std::string_view model) {
  return chunk::count(conn, workspace_id) - static_cast<uint32_t>(stamp_of(conn, workspace_id, model).rows);
}

}
