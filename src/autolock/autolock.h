// Locks the vault when the user has been away, or the computer has slept, and tells the page.
#pragma once

#include <stop_token>

#include "app/state.h"

namespace quelmor::autolock {

class Watch {
 public:
  explicit Watch(AppState& state);

  // One look at the clocks; emits "vault-locked" when it locks.
  void wake();

 private:
  AppState& state_;
  Instant last_monotonic_;
  WallTime last_wall_;
};

// Wakes a Watch every few seconds until it is stopped.
void run(std::stop_token stop, AppState& state);

}
