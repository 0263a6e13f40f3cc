#include "chat/policy.h"

#include "audit/audit.h"
#include "base/lists.h"
#include "base/text.h"
#include "db/workspace.h"

namespace quelmor::chat {
namespace {

[[noreturn]] void refuse(db::Connection& conn, const Route& route, const AppError& refusal,
                         AuditContext context = {}) {
  NewAuditEntry entry = route.entry(AuditStatus::Blocked);
  entry.context = std::move(context);
  entry.status_reason = refusal.message;
  audit::write(conn, std::move(entry));
  throw refusal;
}

}

NewAuditEntry Route::entry(AuditStatus status) const {
  return {.workspace_id = workspace_id,
          .conversation_id = conversation_id,
          .provider_id = provider.id,
          .model = model,
          .region = provider.region,
          .terms = provider.terms,
          .status = status};
}

std::optional<AppError> provider_refusal(const Policy& policy, const ProviderRecord& provider,
                                         std::string_view called) {
  if (policy.local_only && provider.kind != ProviderKind::Ollama) {
    return AppError("policy.local_only", "This workspace is local-only, so a cloud provider cannot be used.");
  }
  if (!policy.allowed_providers.empty() &&
      !lists::contains(policy.allowed_providers, provider.id, &AllowedProvider::provider_id)) {
    return AppError("policy.not_allowed",
                    text::concat(called, " is not on this workspace's list of allowed providers."));
  }
  return std::nullopt;
}

std::optional<AppError> tier_refusal(const Policy& policy) {
  if (policy.tier_ceiling >= kWholeDocumentTier) return std::nullopt;
  return AppError("policy.tier", "This workspace sends passages only, not whole documents.");
}

void refuse_if_policy_blocks_for(db::Connection& conn, const Route& route) {
  const Policy policy = db::workspace::require(conn, route.workspace_id).policy;
  if (const auto refusal = provider_refusal(policy, route.provider, route.provider.name))
    refuse(conn, route, *refusal);
}

void refuse_if_tier_blocks(db::Connection& conn, const Route& route,
                           const std::vector<std::string>& whole_document_ids) {
  if (whole_document_ids.empty()) return;
  if (const auto refusal = tier_refusal(db::workspace::require(conn, route.workspace_id).policy)) {
    refuse(conn, route, *refusal, {.whole_document_ids = whole_document_ids});
  }
}

}
