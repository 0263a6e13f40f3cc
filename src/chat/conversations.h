// Conversations: their titles, what a provider is told of their past, and what the page is shown of it.
#pragma once

#include <map>

#include "db/connection.h"
#include "models/conversation.h"
#include "models/entity.h"
#include "models/workspace.h"
#include "providers/adapter.h"

namespace quelmor::chat {

// A conversation keeps this title until its first question.
inline constexpr std::string_view kUntitled = "New chat";

Conversation create_conversation(db::Connection& conn, db::Id workspace_id, std::string_view title);

// The start of the question's first line.
std::string title_from(std::string_view question);

// The exchanges that got an answer, as they were sent, but with placeholders also for the terms that the
// workspace has come to protect since. The stored messages do not change. `policy` is the effective one.
std::vector<providers::ChatMessage> history(db::Connection& conn, const Conversation& conversation,
                                            const Policy& policy);

// One numbered document of a request. Of one that was removed since, only the id is known.
struct DocumentRef {
  size_t number = 0;
  std::string document_id;
  std::optional<std::string> name;
  std::optional<std::string> mime;
  std::optional<std::string> source_path;
  bool removed = false;
};
BOOST_DESCRIBE_STRUCT(DocumentRef, (), (number, document_id, name, mime, source_path, removed))

std::vector<DocumentRef> document_refs(db::Connection& conn, db::Id workspace_id,
                                       std::span<const std::string> document_ids);

template <class T>
using ByMessage = std::map<std::string, std::vector<T>>;

// The documents that each answer drew on, as the audit log has them.
ByMessage<DocumentRef> answer_documents(db::Connection& conn, const Conversation& conversation);

// Where the dictionary's values stand in the user's messages. Nothing is written.
ByMessage<Replacement> highlights_all(db::Connection& conn, db::Id workspace_id,
                                      std::span<const Message> messages);

}
