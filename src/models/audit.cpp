/*
 * Sums up a request's replacements: by_type counts repeats of a token, tokens does not.
 */
#include "models/audit.h"

#include <unordered_set>

namespace quelmor {

AuditReplaced AuditReplaced::from_replacements(std::span<const Replacement> replacements) {
  AuditReplaced summary;
  // Its views point into the replacements, not into summary.tokens, whose strings may move as it
  // grows.
  std::unordered_set<std::string_view> seen;
  for (const Replacement& replacement : replacements) {
    const std::string& token = replacement.token;
    ++summary.by_type[token.substr(0, token.find('_'))];
    if (seen.insert(token).second) summary.tokens.push_back(token);
  }
  return summary;
}

uint64_t AuditReplaced::total() const {
  uint64_t total = 0;
  for (const auto& [prefix, count] : by_type) total += count;
  return total;
}

}
