// Telling the model which placeholder a contract's defined term stands for, when it is sent passages that use
// the term without the sentence that defines it: [ORG_1] (the "Seller"). All texts here hold placeholders.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"

namespace quelmor::dict::defined {

struct Definition {
  std::string term;   // as written
  std::string token;  // without brackets or a name form

  bool operator==(const Definition&) const = default;
};

// In text order, each term once.
std::vector<Definition> definitions(std::string_view text);

// What a request sends of one document.
struct Passages {
  size_t number;  // of the document within the conversation
  std::string document_id;
  std::string text;
};

using ByDocument = std::map<size_t, std::vector<Definition>>;

// The definitions from the whole of each document whose terms the passages use but do not define.
ByDocument for_passages(db::Connection& conn, std::string_view workspace_id,
                        std::span<const Passages> documents);

// A line a document: In document 2, "Seller" is [ORG_1] and "Buyer" is [PERSON_1].
std::string note(const ByDocument& definitions);

}
