// Locks the vault when the user has been away, or the computer has slept, and tells the page.
#pragma once

#include <stop_token>

#include "app/state.h"

namespace quelmor::autolock {

// The payload of "vault-locked".
enum class LockReason { Idle, Sleep };
constexpr auto words_of(LockReason) {
  return std::array{"idle", "sleep"};
}

struct VaultLocked {
  LockReason reason;
  uint32_t minutes;
};
BOOST_DESCRIBE_STRUCT(VaultLocked, (), (reason, minutes))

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
