// The whole application behind a shell: its state, its commands and the auto-lock.
#pragma once

#include <thread>

#include "commands/dispatcher.h"

namespace quelmor::commands {

// Every command of the application.
void add_every_command(Dispatcher& dispatcher);

class Core {
 public:
  // The shell must outlive the core.
  explicit Core(Shell& shell, AppOptions options = {});

  // Returns at once. The command runs on a thread of its own, which then calls `on_reply` exactly once.
  // The payload, which may hold a passphrase, is wiped.
  void call(std::string name, std::string payload, std::function<void(Reply)> on_reply);

  AppState& state() { return state_; }
  // Add to it only before the first call.
  Dispatcher& dispatcher() { return dispatcher_; }

 private:
  Dispatcher dispatcher_;
  AppState state_;
  std::jthread auto_lock_;
};

}
