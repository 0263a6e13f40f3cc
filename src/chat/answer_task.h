// The task that carries one answer to the page: any number of "delta" events, then one "done" or "error".
#pragma once

#include "chat/answer.h"
#include "models/conversation.h"

namespace quelmor::chat {

// The name under which the answer's events are emitted.
std::string stream_channel(std::string_view message_id);

// Fills in the pending message and the audit entry's outcome, in the vault that the calling thread keeps to
// (see SameVault) and no other. Call it under the vault's lock, once the request's transaction is
// committed: a lock or another vault then either comes first, or finds the stream to cancel.
void start_answer(AppState& state, Message pending, Outgoing request);

}
