// Chat threads and their turns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/traits.h"
#include "base/words.h"

namespace quelmor {

struct Conversation {
  std::string id;
  std::string workspace_id;
  std::string title;
  std::optional<std::string> provider_id;  // the one last used
  std::optional<std::string> model_id;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> parent_message_id;
};
BOOST_DESCRIBE_STRUCT(Conversation, (),
                      (id, workspace_id, title, provider_id, model_id, created_at, updated_at,
                       parent_message_id))

enum class Role { User, Assistant };
constexpr auto words_of(Role) {
  return std::array{"user", "assistant"};
}

// How an answer ended when the provider did not fail it. Whatever came before the end is the answer.
enum class AnswerEnding {
  Complete,
  CutOff,      // at the token limit
  Unfinished,  // the stream ended without the provider saying that it was done
  Filtered,    // the provider's own filter stopped it
  Refused,     // the model declined, in words of its own
};
constexpr auto words_of(AnswerEnding) {
  return std::array{"complete", "cut_off", "unfinished", "filtered", "refused"};
}

struct Message {
  std::string id;
  std::string conversation_id;
  std::string workspace_id;
  Role role = Role::User;
  std::string content_real;                 // what the user sees
  std::optional<std::string> content_sent;  // what left the computer
  std::optional<uint32_t> tokens_in;
  std::optional<uint32_t> tokens_out;
  std::optional<std::string> audit_id;  // the audit entry's number, in decimal
  std::string created_at;
  std::optional<AnswerEnding> ending;  // of an answer that ended before the provider was done with it
};
BOOST_DESCRIBE_STRUCT(Message, (),
                      (id, conversation_id, workspace_id, role, content_real, content_sent, tokens_in,
                       tokens_out, audit_id, created_at, ending))

}
