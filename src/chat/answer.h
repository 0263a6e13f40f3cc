// A provider's streamed answer, with the real terms put back. This knows nothing of events or storage.
#pragma once

#include "app/state.h"
#include "dict/restore.h"
#include "models/audit.h"
#include "providers/adapter.h"

namespace quelmor::chat {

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

class Outgoing;

// Renders the request and appends `entry` with exactly those bytes. Call it after the last placeholder was
// assigned. Throws "chat.no_model" for a request without a model.
Outgoing audit_request(db::Connection& conn, const ProviderRecord& provider,
                       const providers::ChatRequest& request, NewAuditEntry entry);

// Sends the request and waits for the end of the answer, or for `kLongestAnswer` of it. Throws the provider's
// failure.
Completed run_stream(Outgoing request, std::stop_token stop, const OnPiece& on_piece);

// A request that has been audited, and may now leave. Only `audit_request` makes one, and only `run_stream`
// sends what it holds, so nothing reaches a provider that the audit did not record byte for byte.
class Outgoing {
 public:
  int64_t audit_id() const { return audit_id_; }

 private:
  friend Outgoing audit_request(db::Connection&, const ProviderRecord&, const providers::ChatRequest&,
                                NewAuditEntry);
  friend Completed run_stream(Outgoing, std::stop_token, const OnPiece&);
  explicit Outgoing(std::shared_ptr<const providers::ProviderAdapter> adapter)
      : adapter_(std::move(adapter)) {}

  std::shared_ptr<const providers::ProviderAdapter> adapter_;
  providers::Payload payload_;
  dict::restore::TokenMap token_map_;
  int64_t audit_id_ = 0;
};

// Records "failed" with the error's code, unless the vault has locked meanwhile.
void audit_failure(AppState& state, db::Id workspace_id, int64_t audit_id, const AppError& error);

}
