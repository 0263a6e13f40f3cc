// The turns of conversations.
#pragma once

#include "db/connection.h"
#include "models/conversation.h"

namespace quelmor::db::message {

void insert(Connection& conn, const Message& message);
// Oldest first.
std::vector<Message> list(Connection& conn, Id workspace_id, Id conversation_id);

// Stores an answer's text, counts and early ending once it has ended.
void finish(Connection& conn, Id workspace_id, Id id, std::string_view content_real,
            std::optional<std::string_view> content_sent, std::optional<uint32_t> tokens_in,
            std::optional<uint32_t> tokens_out, std::optional<AnswerEnding> ending);
void set_audit_id(Connection& conn, Id workspace_id, Id id, int64_t audit_id);

struct RealText {
  std::string id;
  std::string content_real;
};
BOOST_DESCRIBE_STRUCT(RealText, (), (id, content_real))

// What a message's real text must hold to be read: one of the `pieces`, which are ASCII letters and digits
// found in either case, or a match of one of the `patterns`, which are GLOB patterns and heed case. Each
// costs a pass over the workspace's messages.
struct Holding {
  std::vector<std::string> pieces;
  std::vector<std::string> patterns;
};

// Of every message in the workspace, in no order.
std::vector<RealText> real_texts(Connection& conn, Id workspace_id);
std::vector<RealText> real_texts_holding(Connection& conn, Id workspace_id, const Holding& holding);
void set_content_real(Connection& conn, Id workspace_id, Id id, std::string_view content_real);

}
