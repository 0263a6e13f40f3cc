// The turns of conversations.
#pragma once

#include "db/connection.h"
#include "models/conversation.h"

namespace quelmor::db::message {

void insert(Connection& conn, const Message& message);
// Oldest first.
std::vector<Message> list(Connection& conn, Id workspace_id, Id conversation_id);

// Stores an answer's text and counts once it has ended.
void finish(Connection& conn, Id workspace_id, Id id, std::string_view content_real,
            std::optional<std::string_view> content_sent, std::optional<uint32_t> tokens_in,
            std::optional<uint32_t> tokens_out);
void set_audit_id(Connection& conn, Id workspace_id, Id id, int64_t audit_id);

}
