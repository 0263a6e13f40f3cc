/*
 * Stores messages and reads them back, either whole by conversation or as bare real texts by
 * workspace. A message is inserted first, and `finish`, `set_audit_id` and `set_content_real`
 * later change parts of its row. These three match the workspace as well as the id, so an id from
 * another workspace changes nothing.
 */
#include "db/message.h"

namespace quelmor::db::message {
namespace {

const std::string kColumns =
    "id, conversation_id, workspace_id, role, content_real, content_sent, tokens_in, tokens_out, audit_id, "
    "created_at, ending";

}

void insert(Connection& conn, const Message& message) {
  conn.insert("message", kColumns, message);
}

std::vector<Message> list(Connection& conn, Id workspace_id, Id conversation_id) {
  const auto sql = "SELECT " + kColumns +
                   " FROM message WHERE workspace_id = ?1 AND conversation_id = ?2 ORDER BY created_at, id";
  return conn.query(sql, workspace_id, conversation_id).all<Message>();
}

// Assigns all five columns whatever the arguments hold, so an earlier value is not kept by leaving
// its argument empty.
void finish(Connection& conn, Id workspace_id, Id id, std::string_view content_real,
            std::optional<std::string_view> content_sent, std::optional<uint32_t> tokens_in,
            std::optional<uint32_t> tokens_out, std::optional<AnswerEnding> ending) {
  conn.execute(R"(UPDATE message SET content_real = ?3, content_sent = ?4, tokens_in = ?5, tokens_out = ?6,
                  ending = ?7 WHERE workspace_id = ?1 AND id = ?2)",
               workspace_id, id, content_real, content_sent, tokens_in, tokens_out, ending);
}

// The id is stored as decimal text: 42 becomes "42".
void set_audit_id(Connection& conn, Id workspace_id, Id id, int64_t audit_id) {
  conn.execute("UPDATE message SET audit_id = ?3 WHERE workspace_id = ?1 AND id = ?2", workspace_id, id,
               std::to_string(audit_id));
}

std::vector<RealText> real_texts(Connection& conn, Id workspace_id) {
  return conn.query("SELECT id, content_real FROM message WHERE workspace_id = ?1", workspace_id)
      .all<RealText>();
}

// Both lists reach SQL as JSON arrays, and one hit in either is enough; if both are empty, no
// message is found. LIKE ignores the case of ASCII letters, so the piece "anna" finds "Hanna".
// GLOB has to match the whole text, so a pattern for a word inside it needs its own asterisks, as
// in "*Anna*".
std::vector<RealText> real_texts_holding(Connection& conn, Id workspace_id, const Holding& holding) {
  constexpr auto kSql = R"(
      SELECT id, content_real FROM message WHERE workspace_id = ?1
        AND (EXISTS (SELECT 1 FROM json_each(?2) WHERE content_real LIKE '%' || value || '%')
             OR EXISTS (SELECT 1 FROM json_each(?3) WHERE content_real GLOB value)))";
  return conn.query(kSql, workspace_id, holding.pieces, holding.patterns).all<RealText>();
}

void set_content_real(Connection& conn, Id workspace_id, Id id, std::string_view content_real) {
  conn.execute("UPDATE message SET content_real = ?3 WHERE workspace_id = ?1 AND id = ?2", workspace_id, id,
               content_real);
}

}
