// One request for one passage, under the same protections as a chat's. It leaves no message behind, only its
// audit entry and the dictionary entries of new terms.
#pragma once

#include "redline/compose.h"
#include "redline/document.h"

namespace quelmor::redline {

struct Suggestion {
  std::string text_real;  // to take the passage's place; empty after a refusal
  std::string text_sent;  // as the provider wrote it
  int64_t audit_id = 0;
  std::vector<std::string> unknown_tokens;
  std::optional<std::string> refusal;  // why the provider would not make the change
};
BOOST_DESCRIBE_STRUCT(Suggestion, (), (text_real, text_sent, audit_id, unknown_tokens, refusal))

// Waits for the whole answer.
Suggestion ask(AppState& state, const DocumentId& id, db::Id provider_id, std::string model,
               const Composed& composed);

}
