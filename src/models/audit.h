// The records of the audit log.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "models/entity.h"

namespace quelmor {

// A request that was sent, one that the policy refused, or protection that was loosened.
enum class AuditStatus { Sent, Blocked, Policy };
constexpr auto words_of(AuditStatus) {
  return std::array{"sent", "blocked", "policy"};
}

enum class AuditOutcome { Completed, Failed, Stopped };
constexpr auto words_of(AuditOutcome) {
  return std::array{"completed", "failed", "stopped"};
}

// The material that a request drew on.
struct AuditContext {
  std::vector<std::string> memory_ids;
  std::vector<std::string> chunk_ids;
  std::vector<std::string> file_ids;
  std::vector<std::string> whole_document_ids;

  static constexpr std::array json_defaulted{"memory_ids", "chunk_ids", "file_ids"};
  static constexpr std::array json_omit_empty{"whole_document_ids"};
};
BOOST_DESCRIBE_STRUCT(AuditContext, (), (memory_ids, chunk_ids, file_ids, whole_document_ids))

// The placeholders in a request.
struct AuditReplaced {
  static AuditReplaced from_replacements(std::span<const Replacement> replacements);
  uint64_t total() const;

  std::map<std::string, uint32_t> by_type;  // replacements for each prefix
  std::vector<std::string> tokens;          // each once, in the order of first use
};
BOOST_DESCRIBE_STRUCT(AuditReplaced, (), (by_type, tokens))

// What a writer says; the log adds the rest.
struct NewAuditEntry {
  std::string workspace_id;
  std::optional<std::string> conversation_id;
  std::optional<std::string> message_id;
  std::optional<std::string> provider_id;
  std::string model;
  std::string region;
  std::string terms;
  std::string payload_sent;  // the request body, exactly as it left
  AuditContext context;
  AuditReplaced replaced;
  std::vector<std::string> passed_clear;
  AuditStatus status = AuditStatus::Sent;
  std::optional<std::string> status_reason;
};

struct AuditEntry : NewAuditEntry {
  int64_t id = 0;  // all workspaces share one sequence
  std::string ts;
  std::string prev_hash;
  std::string entry_hash;

  // Set when the request has ended, and so outside the chain.
  std::optional<AuditOutcome> outcome;
  std::optional<std::string> outcome_reason;
  std::optional<std::string> response_hash;
};
BOOST_DESCRIBE_STRUCT(AuditEntry, (),
                      (id, ts, workspace_id, conversation_id, message_id, provider_id, model, region, terms,
                       payload_sent, context, replaced, passed_clear, status, status_reason, outcome,
                       outcome_reason, response_hash, prev_hash, entry_hash))

}
