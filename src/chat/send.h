// Asking a question. Nothing leaves before it has passed the policy, been given placeholders and been
// audited; when any of that fails, nothing of the question is stored but the entry of a refusal.
#pragma once

#include "chat/conversations.h"
#include "chat/material.h"

namespace quelmor::chat {

struct SendArgs {
  std::string conversation_id;
  std::string text;
  std::string provider_id;
  std::string model;
  std::vector<std::string> chunk_ids;
  std::vector<std::string> whole_document_ids;

  static constexpr std::array json_defaulted{"chunk_ids", "whole_document_ids"};
};
BOOST_DESCRIBE_STRUCT(SendArgs, (),
                      (conversation_id, text, provider_id, model, chunk_ids, whole_document_ids))

struct SendStarted {
  std::string message_id;  // of the answer to come
  Message user_message;
  std::vector<Replacement> replacements;  // in the question
  std::vector<Entity> new_entities;
  std::vector<Excerpt> excerpts;
  std::vector<DocumentRef> documents;
  int64_t audit_id = 0;
  std::string stream_channel;
};
BOOST_DESCRIBE_STRUCT(SendStarted, (),
                      (message_id, user_message, replacements, new_entities, excerpts, documents, audit_id,
                       stream_channel))

// Returns without waiting for the provider; the answer comes as events (answer_task.h).
SendStarted send(AppState& state, const SendArgs& args);

}
