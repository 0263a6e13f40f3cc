// Holding a request against its workspace's policy.
#pragma once

#include "db/connection.h"
#include "models/audit.h"
#include "models/provider.h"
#include "models/workspace.h"

namespace quelmor::chat {

// Where a request is to go, and from where.
struct Route {
  // An audit entry with the route filled in.
  NewAuditEntry entry(AuditStatus status) const;

  std::string workspace_id;
  std::optional<std::string> conversation_id;  // a redline request has none
  ProviderRecord provider;
  std::string model;
};

// "policy.local_only" or "policy.not_allowed", when the provider may not be used; `called` is its name there.
std::optional<AppError> provider_refusal(const Policy& policy, const ProviderRecord& provider,
                                         std::string_view called);

// "policy.tier", when whole documents may not be sent.
std::optional<AppError> tier_refusal(const Policy& policy);

// These audit a refusal as "blocked" and then throw it, so call them outside any transaction.
void refuse_if_policy_blocks_for(db::Connection& conn, const Route& route);
void refuse_if_tier_blocks(db::Connection& conn, const Route& route,
                           const std::vector<std::string>& whole_document_ids);

}
