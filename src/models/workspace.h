// A workspace is a compartment of the vault; its policy says what may leave it, and for where.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/traits.h"
#include "base/words.h"

namespace quelmor {

struct AllowedProvider {
  std::string provider_id;
  std::string region;

  bool operator==(const AllowedProvider&) const = default;
};
BOOST_DESCRIBE_STRUCT(AllowedProvider, (), (provider_id, region))

// In the order of growing permission.
enum class HostedTools { None, WebSearch, All };
constexpr auto words_of(HostedTools) {
  return std::array{"none", "web_search", "all"};
}

// The lowest `tier_ceiling` under which whole documents, and not only passages, may be sent.
inline constexpr uint8_t kWholeDocumentTier = 2;

struct Policy {
  std::vector<AllowedProvider> allowed_providers;  // empty allows any
  bool local_only = false;
  uint8_t tier_ceiling = kWholeDocumentTier;
  HostedTools hosted_tools = HostedTools::WebSearch;
  std::vector<std::string> detection_categories = {"person", "org", "location", "address", "date", "email",
                                                   "phone",  "id",  "iban",     "card",    "url",  "misc"};
  std::vector<std::string> always_replace;
  std::vector<std::string> never_replace;
  bool memory_extraction = true;           // stored and returned; no rule consults it
  std::optional<uint32_t> retention_days;  // likewise
  bool describe_tokens = true;

  static constexpr std::array json_defaulted{"describe_tokens"};
  bool operator==(const Policy&) const = default;
};
BOOST_DESCRIBE_STRUCT(Policy, (),
                      (allowed_providers, local_only, tier_ceiling, hosted_tools, detection_categories,
                       always_replace, never_replace, memory_extraction, retention_days, describe_tokens))

struct Workspace {
  std::string id;
  std::string name;
  std::string colour;
  Policy policy;
  std::string created_at;
  std::optional<std::string> archived_at;
};
BOOST_DESCRIBE_STRUCT(Workspace, (), (id, name, colour, policy, created_at, archived_at))

}
