// Chat threads.
#pragma once

#include "db/connection.h"
#include "models/conversation.h"

namespace quelmor::db::conversation {

// "chat.not_found"
AppError not_found();

void insert(Connection& conn, const Conversation& conversation);
std::optional<Conversation> get(Connection& conn, Id workspace_id, Id id);
// The most recently updated first.
std::vector<Conversation> list(Connection& conn, Id workspace_id);
// Throws `not_found`.
std::string workspace_of(Connection& conn, Id id);

void touch(Connection& conn, Id workspace_id, Id id, std::string_view updated_at);
void rename(Connection& conn, Id workspace_id, Id id, std::string_view title);
void set_model(Connection& conn, Id workspace_id, Id id, Id provider_id, Id model_id);
// With its messages.
void remove(Connection& conn, Id workspace_id, Id id);
// Only while it has no message; none with that id is no error.
void remove_if_empty(Connection& conn, Id workspace_id, Id id);

}
