// The stored passages that go with a question. Nothing here writes, and an unknown document is skipped.
#pragma once

#include "documents/scoring.h"
#include "models/document.h"

namespace quelmor::documents {

struct Hit {
  Chunk chunk;
  std::string document_name;
  double score = 0;  // negated, so the lowest is the best; 0 for a passage that was not ranked
};

// The three best at most, best first: of the whole workspace, or of the documents listed `within`.
std::vector<Hit> ranked_passages(db::Connection& conn, db::Id workspace_id, std::string_view question,
                                 const std::optional<Meaning>& meaning,
                                 std::optional<std::span<const std::string>> within = std::nullopt);

// The ranked passages of these documents and, while there is room, the opening of each that has none.
std::vector<Hit> find_passages_in_with(db::Connection& conn, db::Id workspace_id, std::string_view question,
                                       std::span<const std::string> document_ids,
                                       const std::optional<Meaning>& meaning);

// Every passage, document by document. Throws "document.too_long" for more than one message can carry.
std::vector<Hit> whole_documents(db::Connection& conn, db::Id workspace_id,
                                 std::span<const std::string> document_ids);

}
