// The meaning vectors of passages, one for each passage and model.
#pragma once

#include "db/connection.h"
#include "models/document.h"

namespace quelmor::db::embedding {

// A vector as it is stored and cached: each value a whole multiple of one scale, in a byte. A cosine of two
// vectors of length 1 stays within about a thousandth of the exact one, in a quarter of the room, so that a
// workspace's vectors are read quickly and held in little memory.
struct Compact {
  std::vector<int8_t> values;
  float scale = 0;  // NaN when the vector held a value that is not a finite number: it is close to nothing

  static Compact of(std::span<const float> vector);
  std::vector<float> floats() const;
  size_t size() const { return values.size(); }
};

// As stored: the values, the scale as a little-endian float, and 1 to 4 bytes that make the length one more
// than a multiple of four, the last of which counts the others. A blob of a multiple of four bytes is a
// vector of 4-byte floats, as vaults stored them before; any other length holds nothing.
Bytes to_bytes(const Compact& vector);
Compact from_bytes(ByteView bytes);

struct Embedded {
  std::string chunk_id;
  std::string document_id;
  Compact vector;
};

// Replaces the passage's vector for that model, if it has one. Does nothing when the passage is gone. The
// vector is stored compact.
void insert(Connection& conn, Id workspace_id, Id chunk_id, std::string_view model,
            std::span<const float> vector);

// In no order.
std::vector<Embedded> all(Connection& conn, Id workspace_id, std::string_view model);

// The same from the connection's cache, which holds one workspace and model, unless that is very large,
// and closes with the connection.
std::shared_ptr<const std::vector<Embedded>> all_cached(Connection& conn, Id workspace_id,
                                                        std::string_view model);
// Lists already handed out stay valid.
void forget_cached(Connection& conn);

// Reads up to `most` more of the vectors into the cache, from where the last call left off, so that a vault's
// first search need not read them all at once; true once the cache holds a list, this one or any other,
// or this one is too large to cache. Anything written meanwhile, by any connection, starts it again. A list
// read so is the one that `all_cached` reads, in the same order.
bool cache_some(Connection& conn, Id workspace_id, std::string_view model, uint32_t most);

// Looks at up to `limit` vectors, the first of them after that row, and names the document of those stored
// before vectors named theirs; returns the last row it looked at, none once no vector is left after
// `after_row` or none was stored so when the vault was brought up to date.
std::optional<int64_t> name_documents_some(Connection& conn, int64_t after_row, uint32_t limit);

struct Indexed {
  std::string workspace_id;
  std::string model;
};
BOOST_DESCRIBE_STRUCT(Indexed, (), (workspace_id, model))

// The workspace and the model of the newest stored vector: the list most likely searched next.
std::optional<Indexed> newest_indexed(Connection& conn);

// Deletes up to `limit` of the workspace's vectors of models other than this one; returns how many went.
size_t remove_some_of_other_models(Connection& conn, Id workspace_id, std::string_view model, uint32_t limit);

// Passages without a vector, document by document.
std::vector<Chunk> missing(Connection& conn, Id workspace_id, std::string_view model, uint32_t limit);
uint32_t count_missing(Connection& conn, Id workspace_id, std::string_view model);

}
