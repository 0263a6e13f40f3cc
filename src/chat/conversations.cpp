#include "chat/conversations.h"

#include "base/ids.h"
#include "base/text.h"
#include "db/audit.h"
#include "db/conversation.h"
#include "db/document.h"
#include "db/message.h"
#include "dict/detect.h"
#include "dict/tokenize/snapshot.h"
#include "dict/tokenize/spans_in.h"
#include "dict/tokenize/tokenize.h"
#include "lexicon/keys.h"
#include "settings/settings.h"

namespace quelmor::chat {
namespace {

constexpr size_t kTitleChars = 60;

providers::ChatMessage resent(db::Connection& conn, const Message& message, const Policy& policy) {
  const bool has_sent_text = message.content_sent && !message.content_sent->empty();
  const std::string text = has_sent_text ? *message.content_sent : lexicon::canonical(message.content_real);
  const std::string searched = dict::tokenize::with_placeholders_blanked(text);
  const auto listed = dict::detect_local(searched, {.detection_categories = {},
                                                    .always_replace = policy.always_replace,
                                                    .never_replace = policy.never_replace});
  const auto found =
      dict::tokenize::tokenize(conn, message.workspace_id, searched, listed, policy.never_replace);
  return {message.role, dict::tokenize::with_placeholders(text, found.replacements)};
}

}

Conversation create_conversation(db::Connection& conn, db::Id workspace_id, std::string_view title) {
  const std::string now = ids::now();
  const Conversation conversation{.id = ids::new_id(),
                                  .workspace_id = std::string(workspace_id),
                                  .title = std::string(title),
                                  .created_at = now,
                                  .updated_at = now};
  db::conversation::insert(conn, conversation);
  return conversation;
}

std::string title_from(std::string_view question) {
  const std::string_view line = text::trim(question.substr(0, question.find('\n')));
  const std::string_view start = text::first_chars(line, kTitleChars);
  return start.empty() ? std::string(kUntitled) : text::concat(start, start.size() < line.size() ? "…" : "");
}

std::vector<providers::ChatMessage> history(db::Connection& conn, const Conversation& conversation,
                                            const Policy& policy) {
  const auto messages = db::message::list(conn, conversation.workspace_id, conversation.id);
  std::vector<providers::ChatMessage> turns;
  for (size_t i = 0; i + 1 < messages.size(); ++i) {
    const Message &question = messages[i], &answer = messages[i + 1];
    if (question.role != Role::User || answer.role != Role::Assistant || text::is_blank(answer.content_real))
      continue;
    turns.push_back(resent(conn, question, policy));
    turns.push_back(resent(conn, answer, policy));
  }
  return turns;
}

std::vector<DocumentRef> document_refs(db::Connection& conn, db::Id workspace_id,
                                       std::span<const std::string> document_ids) {
  std::vector<DocumentRef> refs;
  for (const std::string& id : document_ids) {
    const size_t number = refs.size() + 1;
    const auto document = db::document::get(conn, workspace_id, id);
    refs.push_back(document ? DocumentRef{number, id, document->name, document->mime, document->source_path}
                            : DocumentRef{.number = number, .document_id = id, .removed = true});
  }
  return refs;
}

ByMessage<DocumentRef> answer_documents(db::Connection& conn, const Conversation& conversation) {
  ByMessage<DocumentRef> documents;
  const db::audit::Filter filter{.conversation_id = conversation.id, .with_payloads = false};
  for (const AuditEntry& entry : db::audit::list_filtered(conn, conversation.workspace_id, filter)) {
    if (!entry.message_id || entry.context.file_ids.empty()) continue;
    documents[*entry.message_id] = document_refs(conn, conversation.workspace_id, entry.context.file_ids);
  }
  return documents;
}

ByMessage<Replacement> highlights_all(db::Connection& conn, db::Id workspace_id,
                                      std::span<const Message> messages) {
  const Policy policy = settings::effective_policy_of(conn, workspace_id);
  const auto& dictionary = dict::tokenize::Snapshot::current(conn, workspace_id);
  ByMessage<Replacement> highlights;
  for (const Message& message : messages) {
    if (message.role != Role::User) continue;
    for (const Span& span :
         dict::tokenize::spans_in(dictionary, message.content_real, {}, policy.never_replace)) {
      if (const Entity* entity = dictionary.linked(span.text))
        highlights[message.id].push_back({span.start, span.end, entity->token, entity->id});
    }
  }
  return highlights;
}

}
