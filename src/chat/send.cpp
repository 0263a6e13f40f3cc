#include "chat/send.h"

#include "base/ids.h"
#include "base/lists.h"
#include "chat/answer_task.h"
#include "chat/policy.h"
#include "chat/prompt.h"
#include "db/chunk.h"
#include "db/conversation.h"
#include "db/document.h"
#include "db/message.h"
#include "db/provider.h"
#include "dict/folded.h"
#include "dict/restore.h"
#include "lexicon/keys.h"
#include "models/placeholder.h"

namespace quelmor::chat {
namespace {

constexpr ptrdiff_t kMostChosenPassages = 3;

Route route_of(db::Connection& conn, const SendArgs& args) {
  std::string workspace_id = db::conversation::workspace_of(conn, args.conversation_id);
  return {std::move(workspace_id), args.conversation_id, db::provider::require(conn, args.provider_id),
          args.model};
}

std::vector<documents::Hit> chosen_passages(db::Connection& conn, db::Id workspace_id, const SendArgs& args) {
  std::vector<documents::Hit> passages;
  for (Chunk& chunk : db::chunk::get_many(conn, workspace_id, args.chunk_ids)) {
    if (lists::contains(args.whole_document_ids, chunk.document_id)) continue;
    const auto document = db::document::get(conn, workspace_id, chunk.document_id);
    passages.push_back({std::move(chunk), document ? document->name : ""});
  }
  return passages;
}

// Counts the passages asked for, before those that repeat another are left out.
void check_size(const Material& material, size_t chosen) {
  if (material.question().empty()) throw AppError("chat.empty", "Type something to send.");
  if (std::cmp_greater(chosen, kMostChosenPassages)) {
    throw AppError("chat.too_many_excerpts", "Too many passages for one message.");
  }
}

// The policy may have been tightened while the detection service was asked.
void check_policy_again(const Policy& policy, const Route& route, const Material& material) {
  if (const auto refusal = provider_refusal(policy, route.provider, "That provider")) throw *refusal;
  if (const auto refusal = tier_refusal(policy);
      refusal && lists::contains(material.inputs(), true, &ExcerptInput::whole))
    throw *refusal;
}

Message new_message(const Conversation& conversation, Role role) {
  return {.id = ids::new_id(),
          .conversation_id = conversation.id,
          .workspace_id = conversation.workspace_id,
          .role = role,
          .created_at = ids::now()};
}

void note_question(db::Connection& conn, const Conversation& conversation, const Route& route,
                   std::string_view question) {
  db::conversation::set_model(conn, route.workspace_id, conversation.id, route.provider.id, route.model);
  db::conversation::touch(conn, route.workspace_id, conversation.id, ids::now());
  if (conversation.title == kUntitled)
    db::conversation::rename(conn, route.workspace_id, conversation.id, title_from(question));
}

providers::ChatRequest request_for(db::Connection& conn, const Conversation& conversation, const Route& route,
                                   const Policy& policy, const std::string& prompt) {
  auto messages = history(conn, conversation, policy);
  messages.push_back({Role::User, prompt});
  const auto contents = lists::map(messages, &providers::ChatMessage::content);
  return {route.model, system_text(conn, route.workspace_id, policy, contents), std::move(messages),
          kMaxAnswerTokens};
}

// The never-replace terms that stand in what is sent: they leave as they are written.
std::vector<std::string> passed_clear(std::span<const std::string> never_replace,
                                      const Material::Tokenized& sent) {
  std::vector<std::string> found;
  const auto look_in = [&](std::string_view text) {
    const dict::Folded folded(text);
    for (const std::string& term : never_replace) {
      if (lists::contains(found, term)) continue;
      if (std::ranges::any_of(folded.find_all(lexicon::value_key(term)),
                              &dict::Folded::Occurrence::whole_word))
        found.push_back(term);
    }
  };
  look_in(sent.question.text);
  for (const Excerpt& excerpt : sent.excerpts) look_in(excerpt.text_sent);
  return found;
}

// The placeholders of the earlier turns, sent again: each that stands for an entry of the workspace, once
// for every time it is written, as the new question's are counted.
std::vector<Replacement> resent_replacements(db::Connection& conn, std::string_view workspace_id,
                                             const providers::ChatRequest& request) {
  std::vector<Replacement> replacements;
  if (request.messages.size() < 2) return replacements;
  const dict::restore::TokenMap known = dict::restore::token_map(conn, workspace_id);
  for (const providers::ChatMessage& turn : std::span(request.messages).first(request.messages.size() - 1)) {
    for (const auto& match : placeholder::pattern().find_all(turn.content)) {
      const auto form = match.group(2);
      std::string inner = placeholder::inner(match.group(1)->text, form ? form->text : "");
      if (known.contains(inner)) replacements.push_back({.token = std::move(inner)});
    }
  }
  return replacements;
}

NewAuditEntry entry_for(const Route& route, const Policy& policy, const Message& pending,
                        const Material::Tokenized& sent, std::span<const Replacement> resent) {
  const auto first_chosen = std::ranges::find(sent.excerpts, false, &Excerpt::whole);
  NewAuditEntry entry = route.entry(AuditStatus::Sent);
  entry.message_id = pending.id;
  entry.context = {.chunk_ids = lists::map(sent.excerpts, &Excerpt::chunk_id),
                   .file_ids = numbered_documents(sent.excerpts),
                   .whole_document_ids = numbered_documents({sent.excerpts.begin(), first_chosen})};
  // What the log counts is what left: the passages' and the earlier turns' placeholders as well as the
  // question's.
  std::vector<Replacement> replacements = sent.question.replacements;
  for (const Excerpt& excerpt : sent.excerpts)
    replacements.insert(replacements.end(), excerpt.replacements.begin(), excerpt.replacements.end());
  replacements.insert(replacements.end(), resent.begin(), resent.end());
  entry.replaced = AuditReplaced::from_replacements(replacements);
  entry.passed_clear = passed_clear(policy.never_replace, sent);
  return entry;
}

struct Prepared {
  SendStarted reply;
  Message pending;
  Outgoing request;
};

Prepared prepare_with_excerpts(db::Connection& conn, const SendArgs& args, const Material& material) {
  const Route route = route_of(conn, args);
  const Policy policy = settings::effective_policy_of(conn, route.workspace_id);
  const Conversation conversation =
      db::conversation::get(conn, route.workspace_id, args.conversation_id).value();
  check_policy_again(policy, route, material);

  Material::Tokenized sent = material.tokenize(conn, policy);
  Message question = new_message(conversation, Role::User);
  question.content_real = material.given();
  question.content_sent =
      compose_with(sent.excerpts, sent.question.text, defined_note(conn, route.workspace_id, sent.excerpts));

  Message pending = new_message(conversation, Role::Assistant);
  const providers::ChatRequest chat_request =
      request_for(conn, conversation, route, policy, *question.content_sent);
  Outgoing request = audit_request(
      conn, route.provider, chat_request,
      entry_for(route, policy, pending, sent, resent_replacements(conn, route.workspace_id, chat_request)));
  db::message::insert(conn, question);
  db::message::insert(conn, pending);
  db::message::set_audit_id(conn, route.workspace_id, pending.id, request.audit_id());
  pending.audit_id = std::to_string(request.audit_id());
  note_question(conn, conversation, route, material.question());

  auto documents = document_refs(conn, route.workspace_id, numbered_documents(sent.excerpts));
  return {{.message_id = pending.id,
           .user_message = std::move(question),
           .replacements = std::move(sent.question.replacements),
           .new_entities = std::move(sent.question.new_entries),
           .excerpts = std::move(sent.excerpts),
           .documents = std::move(documents),
           .audit_id = request.audit_id(),
           .stream_channel = stream_channel(pending.id)},
          std::move(pending),
          std::move(request)};
}

}

SendStarted send(AppState& state, const SendArgs& args) {
  const SameVault same_vault;
  Policy policy;
  size_t chosen = 0;
  Material material = state.with_conn([&](db::Connection& conn) {
    const Route route = route_of(conn, args);
    policy = settings::effective_policy_of(conn, route.workspace_id);
    refuse_if_policy_blocks_for(conn, route);
    refuse_if_tier_blocks(conn, route, args.whole_document_ids);

    Material gathered(route.workspace_id, args.text);
    gathered.add(conn, documents::whole_documents(conn, route.workspace_id, args.whole_document_ids),
                 /*whole=*/true);
    auto passages = chosen_passages(conn, route.workspace_id, args);
    chosen = passages.size();
    gathered.add(conn, std::move(passages), /*whole=*/false);
    return gathered;
  });
  check_size(material, chosen);
  material.detect(state, policy);

  return state.with_conn([&](db::Connection& conn) {
    Prepared prepared = conn.transaction([&] { return prepare_with_excerpts(conn, args, material); });
    start_answer(state, std::move(prepared.pending), std::move(prepared.request));
    return std::move(prepared.reply);
  });
}

}
