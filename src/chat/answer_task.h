// The task that carries one answer to the page: any number of "delta" events, then one "done" or "error".
#pragma once

#include "chat/answer.h"
#include "models/conversation.h"

namespace quelmor::chat {

// The events, each tagged by its "kind".
struct AnswerPiece {
  std::string_view text_real;
  std::string_view text_sent;

  static constexpr json::Tag json_tag{"kind", "delta"};
};
BOOST_DESCRIBE_STRUCT(AnswerPiece, (), (text_real, text_sent))

struct AnswerUsage {
  std::optional<uint32_t> tokens_in;
  std::optional<uint32_t> tokens_out;

  static constexpr std::array json_keep_null{"tokens_in", "tokens_out"};
};
BOOST_DESCRIBE_STRUCT(AnswerUsage, (), (tokens_in, tokens_out))

struct AnswerDone {
  Message message;
  AnswerUsage usage;
  dict::restore::TokenMap restorations;
  std::vector<std::string> unknown_tokens;
  bool stopped = false;

  static constexpr json::Tag json_tag{"kind", "done"};
};
BOOST_DESCRIBE_STRUCT(AnswerDone, (), (message, usage, restorations, unknown_tokens, stopped))

struct AnswerFailed {
  AppError error;

  static constexpr json::Tag json_tag{"kind", "error"};
};
BOOST_DESCRIBE_STRUCT(AnswerFailed, (), (error))

using StreamEvent = std::variant<AnswerPiece, AnswerDone, AnswerFailed>;

// The name under which the answer's events are emitted.
std::string stream_channel(std::string_view message_id);

// Fills in the pending message and the audit entry's outcome, in the vault that the calling thread keeps to
// (see SameVault) and no other. Call it under the vault's lock, once the request's transaction is
// committed: a lock or another vault then either comes first, or finds the stream to cancel.
void start_answer(AppState& state, Message pending, Outgoing request);

}
