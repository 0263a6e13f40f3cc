/*
 * Registers the chat commands: detecting, previewing and sending go straight to the chat
 * functions, while cancelling asks the state to cancel the stream of the given message id.
 */
#include "chat/preview.h"
#include "chat/send.h"
#include "commands/areas.h"

namespace quelmor::commands {
namespace {

struct CancelArgs {
  std::string message_id;
};
BOOST_DESCRIBE_STRUCT(CancelArgs, (), (message_id))

void chat_cancel(AppState& state, const CancelArgs& args) {
  state.cancel_stream(args.message_id);
}

}

void add_chat_commands(Dispatcher& dispatcher) {
  dispatcher.add("chat_detect", chat::detect_count);
  dispatcher.add("chat_preview", chat::preview);
  dispatcher.add("chat_send", chat::send);
  dispatcher.add("chat_cancel", chat_cancel);
}

}
