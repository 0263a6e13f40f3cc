// The user's search for documents, by their words, their meaning and their names.
#pragma once

#include "documents/scoring.h"
#include "models/document.h"

namespace quelmor::documents {

struct FoundPassage {
  std::string chunk_id;
  std::optional<uint32_t> page;
  std::string text;  // as written
};
BOOST_DESCRIBE_STRUCT(FoundPassage, (), (chunk_id, page, text))

struct Found {
  Document document;
  double score = 0;
  std::vector<FoundPassage> passages;  // the closest in meaning, then the best by its words
  bool name_match = false;             // its name or its path in the folder has a term
};
BOOST_DESCRIBE_STRUCT(Found, (), (document, score, passages, name_match))

// Best first, and of equals the newest.
std::vector<Found> find_documents(db::Connection& conn, db::Id workspace_id, std::string_view query,
                                  const std::optional<Meaning>& meaning, size_t limit);

}
