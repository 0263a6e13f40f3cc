#include "commands/core.h"

#include <csignal>

#include "autolock/autolock.h"
#include "base/files.h"
#include "commands/areas.h"

namespace quelmor::commands {

void add_every_command(Dispatcher& dispatcher) {
  add_chat_commands(dispatcher);
  add_conversation_commands(dispatcher);
  add_redline_commands(dispatcher);
  add_dict_commands(dispatcher);
  add_document_commands(dispatcher);
  add_folder_commands(dispatcher);
  add_search_commands(dispatcher);
  add_machine_commands(dispatcher);
  add_provider_commands(dispatcher);
  add_audit_commands(dispatcher);
  add_export_commands(dispatcher);
  add_settings_commands(dispatcher);
  add_vault_commands(dispatcher);
  add_workspace_commands(dispatcher);
}

Core::Core(Shell& shell, AppOptions options) : state_(shell, options) {
  // A peer that has gone, or a file over the user's size limit, is an error to report, not the end.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  add_every_command(dispatcher_);

  if (const auto folder = shell.find_data_folder()) {
    // An older version made it for all to read.
    files::make_private(*folder);
    state_.set_runner_file(*folder / "machine.json");
  }
  auto_lock_ = std::jthread(autolock::run, std::ref(state_));
}

void Core::call(std::string name, std::string payload, std::function<void(Reply)> on_reply) {
  try {
    state_.tasks().run([this, name = std::move(name), payload = std::move(payload), on_reply]() mutable {
      Reply reply = dispatcher_.dispatch(state_, name, payload);
      wipe(payload);
      const auto delivered = std::move(reply.delivered);
      on_reply(std::move(reply));
      if (delivered) delivered();
    });
  } catch (const std::system_error&) {  // the system has no thread to give
    on_reply({Reply::Kind::Failure, json::write(current_error())});
  }
}

}
