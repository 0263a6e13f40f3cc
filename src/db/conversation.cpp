/*
 * Stores and reads the rows of the conversation table, one SQL statement to a function. Reads of
 * whole rows start from `kSelect`, which already limits them to a workspace, and the updates and
 * deletes name the workspace beside the id, so an id from another workspace matches nothing.
 */
#include "db/conversation.h"

namespace quelmor::db::conversation {
namespace {

// `Connection::insert` binds the record's fields by position, so this order has to stay that of
// the fields listed for Conversation.
const std::string kColumns =
    "id, workspace_id, title, provider_id, model_id, created_at, updated_at, parent_message_id";
// Ends in an open WHERE clause and a space, so that a caller can add "AND ..." or "ORDER BY ..."
// directly.
const std::string kSelect = "SELECT " + kColumns + " FROM conversation WHERE workspace_id = ?1 ";

}

AppError not_found() {
  return {"chat.not_found", "That conversation no longer exists."};
}

void insert(Connection& conn, const Conversation& conversation) {
  conn.insert("conversation", kColumns, conversation);
}

std::optional<Conversation> get(Connection& conn, Id workspace_id, Id id) {
  return conn.query(kSelect + "AND id = ?2", workspace_id, id).first<Conversation>();
}

std::vector<Conversation> list(Connection& conn, Id workspace_id) {
  // The id settles the order of conversations with the same time, which could otherwise change
  // between calls.
  return conn.query(kSelect + "ORDER BY updated_at DESC, id DESC", workspace_id).all<Conversation>();
}

std::string workspace_of(Connection& conn, Id id) {
  auto workspace_id =
      conn.query("SELECT workspace_id FROM conversation WHERE id = ?1", id).first<std::string>();
  if (!workspace_id) throw not_found();
  return *workspace_id;
}

void touch(Connection& conn, Id workspace_id, Id id, std::string_view updated_at) {
  conn.execute("UPDATE conversation SET updated_at = ?3 WHERE workspace_id = ?1 AND id = ?2", workspace_id,
               id, updated_at);
}

void rename(Connection& conn, Id workspace_id, Id id, std::string_view title) {
  conn.execute("UPDATE conversation SET title = ?3 WHERE workspace_id = ?1 AND id = ?2", workspace_id, id,
               title);
}

void set_model(Connection& conn, Id workspace_id, Id id, Id provider_id, Id model_id) {
  conn.execute("UPDATE conversation SET provider_id = ?3, model_id = ?4 WHERE workspace_id = ?1 AND id = ?2",
               workspace_id, id, provider_id, model_id);
}

void remove(Connection& conn, Id workspace_id, Id id) {
  conn.execute("DELETE FROM conversation WHERE workspace_id = ?1 AND id = ?2", workspace_id, id);
}

void remove_if_empty(Connection& conn, Id workspace_id, Id id) {
  // The check and the delete are one statement, so no other connection can add a message between
  // them.
  conn.execute(
      "DELETE FROM conversation WHERE workspace_id = ?1 AND id = ?2"
      " AND NOT EXISTS (SELECT 1 FROM message WHERE message.conversation_id = conversation.id)",
      workspace_id, id);
}

}
