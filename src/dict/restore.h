// Turning the placeholders of a streamed answer back into the real terms.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"

namespace quelmor::dict::restore {

// From tokens without brackets, "PERSON_1" and "PERSON_1.first", to what they stand for.
using TokenMap = std::map<std::string, std::string>;

// Retired entries are in it, erased ones are not. Make it after the request's own text was tokenized. The
// connection keeps it, and reads again only the entries that changed since.
TokenMap token_map(db::Connection& conn, std::string_view workspace_id);

// Restores one answer. Where the answer is cut into pieces makes no difference to the text that comes out.
class RestoreBuffer {
 public:
  explicit RestoreBuffer(TokenMap values) : values_(std::move(values)) {}

  // The text that can be shown now. What may be the start of a placeholder is held back.
  std::string push(std::string_view piece);

  // At the end of the answer: what was held back, to be shown as it is.
  std::string take_pending() { return std::exchange(pending_, {}); }

  // The tokens restored so far, with the values used.
  const TokenMap& restorations() const { return restorations_; }

  // The tokens that could not be restored as written, each once, in the order met.
  const std::vector<std::string>& unknown_tokens() const { return unknown_tokens_; }

 private:
  std::string value_of(const std::string& token, std::string_view shown_before);
  void note_unknown(const std::string& token);

  TokenMap values_;
  TokenMap restorations_;
  std::vector<std::string> unknown_tokens_;
  std::string pending_;  // empty, or "[" and what has followed it
  std::string tail_;     // the end of what was shown, which may hold a title
};

}
