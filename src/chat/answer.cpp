/*
 * Prepares an audited request, streams its answer and puts the real terms back as pieces arrive.
 * `audit_request` renders the payload once and gives that same body to the audit entry;
 * `run_stream` then sends it. The answer is gathered in two texts, as shown and as sent, and the
 * longer one decides when the limit is reached.
 */
#include "chat/answer.h"

#include "audit/audit.h"
#include "base/text.h"
#include "base/utf8.h"
#include "db/provider.h"
#include "providers/error.h"

namespace quelmor::chat {

Outgoing audit_request(db::Connection& conn, const ProviderRecord& provider,
                       const providers::ChatRequest& request, NewAuditEntry entry) {
  // A provider takes a request without a model as a bad one, so the user would learn nothing from it.
  if (text::is_blank(request.model)) {
    throw AppError("chat.no_model",
                   "No model is chosen, so nothing was sent. The provider listed no models, which usually "
                   "means it did not accept the key: check it on the Model screen.");
  }
  Outgoing outgoing(providers::adapter_for(provider, db::provider::api_key(conn, provider.id)));
  outgoing.payload_ = outgoing.adapter_->render_payload(request);
  outgoing.token_map_ = dict::restore::token_map(conn, entry.workspace_id);
  entry.payload_sent = outgoing.payload_.body;
  outgoing.audit_id_ = audit::write(conn, std::move(entry)).id;
  return outgoing;
}

Completed run_stream(Outgoing request, std::stop_token stop, const OnPiece& on_piece) {
  Completed answer;
  dict::restore::RestoreBuffer buffer(std::move(request.token_map_));
  // Stops the provider at the caller's word, or once the answer is as long as it may be.
  std::stop_source enough;
  // `enough` has to outlive this callback, which runs at once if the caller has already asked to
  // stop.
  const std::stop_callback pass_stop(stop, [&] { enough.request_stop(); });
  bool at_longest = false;

  const auto pass_on = [&](const std::string& shown, std::string_view sent) {
    answer.content_real += shown;
    answer.content_sent += sent;
    if (!shown.empty() || !sent.empty()) on_piece(shown, sent);
  };
  const auto take = [&](std::string_view piece) {
    // Restored terms can carry the shown text past the limit, and the inner minimum then keeps the
    // subtraction from wrapping. With 1,999,990 bytes gathered, a piece of 10 bytes or more ends
    // the answer.
    const size_t room = kLongestAnswer - std::min(kLongestAnswer, std::max(answer.content_real.size(),
                                                                           answer.content_sent.size()));
    if (piece.size() >= room) {
      piece = piece.substr(0, text::floor_boundary(piece, room));
      at_longest = true;
      enough.request_stop();
    }
    pass_on(buffer.push(piece), piece);
  };
  const auto on_delta = [&](const providers::StreamDelta& delta) {
    if (at_longest) return;
    if (const auto* piece = std::get_if<providers::Text>(&delta)) {
      take(piece->text);
    } else if (const auto* usage = std::get_if<providers::TokenUsage>(&delta)) {
      // A later count replaces an earlier one, but a zero does not.
      if (usage->input_tokens > 0) answer.tokens_in = usage->input_tokens;
      if (usage->output_tokens > 0) answer.tokens_out = usage->output_tokens;
    }
  };

  try {
    answer.ending = request.adapter_->stream(request.payload_, enough.get_token(), on_delta);
  } catch (const providers::ProviderError& error) {
    // A cancelled stream keeps what has arrived; any other failure leaves without an answer.
    if (error.kind != providers::ProviderError::Kind::Cancelled) throw;
    answer.stopped = true;
  }
  // What the buffer still held was counted as sent when it came in, so only the shown text grows.
  pass_on(buffer.take_pending(), "");
  if (at_longest && !stop.stop_requested()) {
    // The limit ended the stream, not the user, so the answer does not count as stopped.
    answer.stopped = false;
    pass_on(std::string(kCutOffAtLongest), "");
  }
  answer.restorations = buffer.restorations();
  answer.unknown_tokens = buffer.unknown_tokens();
  return answer;
}

std::optional<AnswerEnding> early_ending(const Completed& answer) {
  if (answer.stopped || answer.ending == AnswerEnding::Complete) return std::nullopt;
  return answer.ending;
}

void audit_failure(AppState& state, db::Id workspace_id, int64_t audit_id, const AppError& error) {
  best_effort([&] {
    state.with_conn([&](db::Connection& conn) {
      // Pieces that arrived before the failure are not recorded.
      audit::record_outcome(conn, workspace_id, audit_id, "", AuditOutcome::Failed, error.code);
    });
  });
}

}
