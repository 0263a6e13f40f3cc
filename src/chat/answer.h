// A provider's streamed answer, with the real terms put back. This knows nothing of events or storage.
#pragma once

#include "app/state.h"
#include "dict/restore.h"
#include "models/audit.h"
#include "providers/adapter.h"

namespace quelmor::chat {

// A request that has been audited, and may now leave.
struct Outgoing {
  std::shared_ptr<const providers::ProviderAdapter> adapter;
  providers::Payload payload;
  dict::restore::TokenMap token_map;
  int64_t audit_id = 0;
};

// The only way to an Outgoing: renders the request and appends `entry` with exactly those bytes. Call it
// after the last placeholder was assigned. Throws "chat.no_model" for a request without a model.
Outgoing audit_request(db::Connection& conn, const ProviderRecord& provider,
                       const providers::ChatRequest& request, audit::NewEntry entry);

struct Completed {
  std::string content_real;
  std::string content_sent;  // as the provider wrote it
  std::optional<uint32_t> tokens_in;
  std::optional<uint32_t> tokens_out;
  dict::restore::TokenMap restorations;
  std::vector<std::string> unknown_tokens;
  bool stopped = false;                                    // cancelled
  providers::Ending ending = providers::Ending::Complete;  // as the provider ended it
};

// How the provider ended an answer before it was done with it; none for one that came to its end or
// that the user stopped.
std::optional<AnswerEnding> early_ending(const Completed& answer);

// The most of an answer that is kept, in bytes of either text. A provider that goes on is stopped there,
// and the answer shown ends with `kCutOffAtLongest`.
inline constexpr size_t kLongestAnswer = 2'000'000;
inline constexpr std::string_view kCutOffAtLongest =
    "\n\n(The answer was cut off here: it had reached 2 MB, the most that is kept of one answer.)";

using OnPiece = std::function<void(std::string_view shown, std::string_view sent)>;

// Sends the request and waits for the end of the answer, or for `kLongestAnswer` of it. Throws the provider's
// failure.
Completed run_stream(Outgoing request, std::stop_token stop, const OnPiece& on_piece);

// Records "failed" with the error's code, unless the vault has locked meanwhile.
void audit_failure(AppState& state, db::Id workspace_id, int64_t audit_id, const AppError& error);

}
