/*
 * Takes a composed passage through detection, replacement, audit and the provider, and turns the
 * answer into a suggestion. The policy is asked first, so that a blocked provider costs no
 * detection. `prepare` then replaces the terms and writes the audit entry in one transaction, and
 * the stream is registered before the connection is given back. `whole_answer` runs the request to
 * its end and records how it went. The answer comes in two forms, as sent and with the real words,
 * and the suggestion carries both.
 */
#include "redline/ask.h"

#include "audit/audit.h"
#include "base/ids.h"
#include "base/lists.h"
#include "base/text.h"
#include "chat/answer.h"
#include "chat/policy.h"
#include "chat/prompt.h"
#include "db/provider.h"
#include "dict/assign.h"
#include "documents/detection.h"
#include "embedded/redline.h"
#include "redline/answer.h"

namespace quelmor::redline {
namespace {

// Finds terms as the workspace's policy and the document's own words say.
class Finder {
 public:
  Finder(AppState& state, const DocumentId& id)
      : state_(state),
        workspace_id_(id.workspace_id),
        sensitivity_(state.sensitivity()),
        service_(state.detector()) {
    state.with_conn([&](db::Connection& conn) {
      policy_ = settings::effective_policy_of(conn, id.workspace_id);
      context_ = documents::stored_context(conn, id.workspace_id, id.document_id);
    });
  }

  std::vector<Span> detected_in(std::string_view text) {
    return dict::detect_in(text, policy_, service_, sensitivity_, context_);
  }

  // With those that only the dictionary knows.
  std::vector<Term> terms_in(std::string_view text) {
    // Detection runs before the connection is taken, so that the connection is not held while the
    // service is asked.
    const auto detected = detected_in(text);
    const auto names = state_.with_conn([&](db::Connection& conn) {
      return dict::tokenize::names_to_replace(conn, workspace_id_, text, detected, policy_.never_replace);
    });
    return lists::map(names, [](const auto& name) { return Term{name.start, name.end, name.type}; });
  }

 private:
  AppState& state_;
  db::Id workspace_id_;
  Sensitivity sensitivity_;
  sidecar::SidecarClient service_;
  Policy policy_;
  dict::DetectContext context_;
};

// The stretches of the message's terms that no replacement covers: what is left of a term that was cut.
std::vector<Term> fragments(const Draft::Message& message, std::span<const Replacement> replacements) {
  std::vector<Term> found;
  const auto add = [&](size_t start, size_t end, EntityType type) {
    if (start >= end) return;
    // Punctuation and blanks at the edges are dropped, and a stretch of nothing else is no
    // fragment. The trimmed view still points into the message, so its distance from the start is
    // its position.
    const auto text = text::trim(std::string_view(message.text).substr(start, end - start),
                                 [](char32_t c) { return !text::is_alnum(c); });
    const size_t at = text.data() - message.text.data();
    if (!text.empty()) found.push_back({at, at + text.size(), type});
  };
  for (const Term& term : message.terms) {
    // A term at 10 to 30 with a replacement at 15 to 20 leaves 10 to 15 and 20 to 30. `start`
    // moves past each replacement, so they must come in order of position.
    size_t start = term.start;
    for (const Replacement& replacement : replacements) {
      if (replacement.end <= start || replacement.start >= term.end) continue;
      add(start, replacement.start, term.type);
      start = replacement.end;
    }
    add(start, term.end, term.type);
  }
  return found;
}

std::vector<Replacement> replacements_in(db::Connection& conn, db::Id workspace_id,
                                         const Draft::Message& message, std::span<const Span> detected,
                                         const Policy& policy) {
  auto replacements =
      dict::tokenize::tokenize(conn, workspace_id, message.text, detected, policy.never_replace).replacements;
  for (const auto& [start, end, type] : fragments(message, replacements)) {
    // Each fragment gets an entity, whose token then stands in the message instead of it.
    const Entity entity =
        dict::assign::assign_retired(conn, workspace_id, type, message.text.substr(start, end - start));
    replacements.push_back({start, end, entity.token, entity.id});
  }
  // Fragments were added at the end, so the order by position must be restored.
  std::ranges::sort(replacements, {}, &Replacement::start);
  return replacements;
}

chat::Outgoing prepare(db::Connection& conn, chat::Route route, db::Id document_id,
                       const Draft::Message& message, std::span<const Span> detected) {
  // Either may have changed while the detection service was asked.
  const Policy policy = settings::effective_policy_of(conn, route.workspace_id);
  route.provider = db::provider::require(conn, route.provider.id);
  // Checked before any term is assigned or any entry written, so a refusal here leaves nothing
  // behind.
  if (chat::provider_refusal(policy, route.provider, route.provider.name)) {
    throw AppError("policy.not_allowed", "That provider is not allowed in this workspace.");
  }

  const auto replacements = replacements_in(conn, route.workspace_id, message, detected, policy);
  const providers::ChatRequest request{
      .model = route.model,
      .system = text::concat(chat::placeholder_explainer(), "\n\n", embedded::redline_instruction_txt()),
      .messages = {{Role::User, dict::tokenize::with_placeholders(message.text, replacements)}},
      .max_tokens = chat::kMaxAnswerTokens};
  // Written before the request goes out, so that even one that fails has its entry.
  NewAuditEntry entry = route.entry(AuditStatus::Sent);
  entry.context.file_ids = {std::string(document_id)};
  entry.replaced = AuditReplaced::from_replacements(replacements);
  return chat::audit_request(conn, route.provider, request, std::move(entry));
}

chat::Completed whole_answer(AppState& state, db::Id workspace_id, chat::Outgoing request,
                             std::stop_token stop) {
  // Read now, because the request is moved from below.
  const int64_t audit_id = request.audit_id();
  chat::Completed answer;
  try {
    answer = chat::run_stream(std::move(request), stop, [](auto, auto) {});
    // A stop can also end the stream without an error, and what came by then must not pass for an
    // answer.
    if (stop.stop_requested()) throw locked_error();
  } catch (...) {
    // Covers every failure, the lock just thrown included; the caller still gets the same error.
    chat::audit_failure(state, workspace_id, audit_id, current_error());
    throw;
  }
  // The outcome is recorded before the ending is judged, so an answer that was cut off counts as
  // completed in the audit entry and still fails for the caller.
  state.with_conn([&](db::Connection& conn) {
    audit::record_outcome(conn, workspace_id, audit_id, answer.content_sent, AuditOutcome::Completed);
  });
  // Offered as the replacement, half an answer would delete the rest of the passage.
  using enum providers::Ending;
  if (answer.ending == CutOff || answer.ending == Unfinished) {
    throw AppError("redline.cut_off",
                   "The answer was cut off before its end. Try again with a shorter passage.");
  }
  if (answer.ending != Complete) throw providers::ProviderError(providers::ProviderError::Kind::Refused);
  return answer;
}

}

Suggestion ask(AppState& state, const DocumentId& id, db::Id provider_id, std::string model,
               const Composed& composed) {
  const SameVault same_vault;
  const chat::Route route = state.with_conn([&](db::Connection& conn) {
    const chat::Route wanted{id.workspace_id, std::nullopt, db::provider::require(conn, provider_id),
                             std::move(model)};
    chat::refuse_if_policy_blocks_for(conn, wanted);
    return wanted;
  });

  Finder finder(state, id);
  // Terms are looked for in the uncut texts, where one that an excerpt cuts in two is still whole;
  // `finish` takes a list of terms for each of these texts.
  const Draft::Message message = composed.draft.finish(
      lists::map(composed.draft.uncut(), [&](const auto& text) { return finder.terms_in(text); }));
  // Run again on the finished message, since these positions must count in its text.
  const auto detected = finder.detected_in(message.text);
  // Ended by a lock, or by another vault, as a chat's answer is.
  const std::stop_source stop;
  const std::string stream_id = ids::new_id();
  chat::Outgoing request = state.with_conn([&](db::Connection& conn) {
    // New dictionary entries and the audit entry are stored together or not at all.
    chat::Outgoing prepared =
        conn.transaction([&] { return prepare(conn, route, id.document_id, message, detected); });
    // Under the vault's lock: a lock either comes first, or finds the stream to end.
    state.register_stream(stream_id, stop);
    return prepared;
  });
  // Set up right after registering, so that the stream is struck off on every way out, also by an
  // exception.
  const OnExit finished([&] { state.finish_stream(stream_id); });

  Suggestion suggestion{.audit_id = request.audit_id()};
  const chat::Completed answer = whole_answer(state, id.workspace_id, std::move(request), stop.get_token());
  suggestion.unknown_tokens = answer.unknown_tokens;
  suggestion.refusal = refusal(answer.content_real);
  suggestion.text_real = suggestion.refusal ? "" : proposed_text(composed.passage, answer.content_real);
  // After a refusal the answer is kept whole, its mark included.
  suggestion.text_sent =
      suggestion.refusal ? answer.content_sent : cleaned(composed.passage, answer.content_sent);
  return suggestion;
}

}
