/*
 * Creates, lists, opens and deletes conversations for the page. Creating and listing are given a
 * workspace, while opening and deleting get only a conversation id and look its workspace up
 * first. Each handler does its database work in a single use of the state's connection.
 */
#include "db/conversation.h"

#include "base/lists.h"
#include "chat/conversations.h"
#include "commands/areas.h"
#include "db/message.h"

namespace quelmor::commands {
namespace {

struct CreateArgs {
  std::string workspace_id;
  std::optional<std::string> title;
};
BOOST_DESCRIBE_STRUCT(CreateArgs, (), (workspace_id, title))

Conversation conversation_create(AppState& state, const CreateArgs& args) {
  return state.with_conn([&](db::Connection& conn) {
    // Only an absent title is replaced by the default; an empty one is passed on as given.
    Conversation created =
        chat::create_conversation(conn, args.workspace_id, args.title ? *args.title : chat::kUntitled);
    // Comes after the creation, as it needs the new id, and is not reached when creating throws.
    state.note_new_conversation(created.workspace_id, created.id);
    return created;
  });
}

struct ListArgs {
  std::string workspace_id;
};
BOOST_DESCRIBE_STRUCT(ListArgs, (), (workspace_id))

struct ConversationSummary : Conversation {};
// The type adds no fields of its own. The list here decides which of the inherited ones are
// described for a summary.
BOOST_DESCRIBE_STRUCT(ConversationSummary, (), (id, workspace_id, title, updated_at, provider_id, model_id))

std::vector<ConversationSummary> conversation_list(AppState& state, const ListArgs& args) {
  const auto all =
      state.with_conn([&](db::Connection& conn) { return db::conversation::list(conn, args.workspace_id); });
  return lists::map(all, [](const Conversation& conversation) { return ConversationSummary{conversation}; });
}

struct IdArgs {
  std::string id;
};
BOOST_DESCRIBE_STRUCT(IdArgs, (), (id))

struct ConversationWithMessages {
  Conversation conversation;
  std::vector<Message> messages;
  chat::ByMessage<Replacement> replacements;
  chat::ByMessage<chat::DocumentRef> documents;
};
BOOST_DESCRIBE_STRUCT(ConversationWithMessages, (), (conversation, messages, replacements, documents))

ConversationWithMessages conversation_get(AppState& state, const IdArgs& args) {
  return state.with_conn([&](db::Connection& conn) {
    const std::string workspace_id = db::conversation::workspace_of(conn, args.id);
    // Fills only the first two members. The other two are worked out from these below, so they
    // have to follow. A conversation that is not found makes value() throw.
    ConversationWithMessages opened{db::conversation::get(conn, workspace_id, args.id).value(),
                                    db::message::list(conn, workspace_id, args.id)};
    opened.replacements = chat::highlights_all(conn, workspace_id, opened.messages);
    opened.documents = chat::answer_documents(conn, opened.conversation);
    return opened;
  });
}

void conversation_delete(AppState& state, const IdArgs& args) {
  state.with_conn([&](db::Connection& conn) {
    db::conversation::remove(conn, db::conversation::workspace_of(conn, args.id), args.id);
  });
}

}

void add_conversation_commands(Dispatcher& dispatcher) {
  dispatcher.add("conversation_create", conversation_create);
  dispatcher.add("conversation_list", conversation_list);
  dispatcher.add("conversation_get", conversation_get);
  dispatcher.add("conversation_delete", conversation_delete);
}

}
