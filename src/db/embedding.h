// The meaning vectors of passages, one for each passage and model.
#pragma once

#include "db/connection.h"
#include "models/document.h"

namespace quelmor::db::embedding {

struct Embedded {
  std::string chunk_id;
  std::string document_id;
  std::vector<float> vector;
};

// Replaces the passage's vector for that model, if it has one. Does nothing when the passage is gone.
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

// Deletes up to `limit` of the workspace's vectors of models other than this one; returns how many went.
size_t remove_some_of_other_models(Connection& conn, Id workspace_id, std::string_view model, uint32_t limit);

// Passages without a vector, document by document.
std::vector<Chunk> missing(Connection& conn, Id workspace_id, std::string_view model, uint32_t limit);
uint32_t count_missing(Connection& conn, Id workspace_id, std::string_view model);

}
