/*
 * Carries one answer from the audited request to the stored message, as a background task. Pieces
 * go out as events on the message's channel while they arrive. Then the texts and the audit
 * outcome are stored, and a last event brings the finished message or the error.
 */
#include "chat/answer_task.h"

#include "audit/audit.h"
#include "base/text.h"
#include "db/message.h"

namespace quelmor::chat {
namespace {

class AnswerTask {
 public:
  AnswerTask(AppState& state, Message pending, Outgoing request, std::stop_token stop)
      : state_(state),
        vault_(SameVault::kept()),
        message_(std::move(pending)),
        audit_id_(request.audit_id()),
        request_(std::move(request)),
        stop_(std::move(stop)) {}

  void operator()() {
    // What the answer stores goes into the vault that sent the request, or nowhere.
    const SameVault same_vault(vault_);
    try {
      emit(store(stream()));
    } catch (...) {
      emit(AnswerFailed{current_error()});
    }
  }

 private:
  void emit(const auto& event) { state_.shell().emit(stream_channel(message_.id), json::encode(event)); }

  // The handler runs after the body's locals are gone, so the stream is already unregistered when
  // the failure is audited.
  Completed stream() try {
    OnExit unregister([&] { state_.finish_stream(message_.id); });
    return run_stream(std::move(request_), stop_, [&](auto shown, auto sent) {
      emit(AnswerPiece{shown, sent});
    });
  } catch (...) {
    audit_failure(state_, message_.workspace_id, audit_id_, current_error());
    throw;
  }

  AnswerDone store(Completed answer) {
    const auto outcome = answer.stopped ? AuditOutcome::Stopped : AuditOutcome::Completed;
    state_.with_conn([&](db::Connection& conn) {
      // One transaction, so that the message is never finished without its audit outcome.
      conn.transaction([&] {
        db::message::finish(conn, message_.workspace_id, message_.id, answer.content_real,
                            answer.content_sent, answer.tokens_in, answer.tokens_out, early_ending(answer));
        audit::record_outcome(conn, message_.workspace_id, audit_id_, answer.content_sent, outcome);
      });
    });
    // Moved only now, since both writes above read the texts.
    message_.content_real = std::move(answer.content_real);
    message_.content_sent = std::move(answer.content_sent);
    message_.tokens_in = answer.tokens_in;
    message_.tokens_out = answer.tokens_out;
    message_.ending = early_ending(answer);
    return {message_,
            {answer.tokens_in, answer.tokens_out},
            std::move(answer.restorations),
            std::move(answer.unknown_tokens),
            answer.stopped};
  }

  AppState& state_;
  // Taken on the thread that starts the answer, for use on the one that runs it.
  std::optional<VaultMark> vault_;
  Message message_;
  // Declared before `request_`: members are initialized in this order, and the id must be read
  // before the request is moved.
  int64_t audit_id_;
  Outgoing request_;
  std::stop_token stop_;
};

}

std::string stream_channel(std::string_view message_id) {
  return text::concat("chat://", message_id);
}

void start_answer(AppState& state, Message pending, Outgoing request) {
  const std::stop_source stop;
  // Registered before the task starts, which could otherwise unregister the stream first.
  state.register_stream(pending.id, stop);
  state.tasks().run(AnswerTask(state, std::move(pending), std::move(request), stop.get_token()));
}

}
