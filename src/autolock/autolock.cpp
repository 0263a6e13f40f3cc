/*
 * Looks at both clocks every few seconds and locks the vault after too long without activity or
 * after a sleep. Each look compares the clocks with the look before, so one Watch has to live as
 * long as the loop. The page is told after the lock, with the reason and the minutes that were
 * set.
 */
#include "autolock/autolock.h"

#include <condition_variable>

namespace quelmor::autolock {
namespace {

// An idle vault can stay open about this much longer than the minutes set.
constexpr std::chrono::seconds kWakeInterval(5);
// The wall clock runs on during sleep while the monotonic one stands still.
constexpr std::chrono::seconds kSleepThreshold(30);

}

Watch::Watch(AppState& state)
    : state_(state),
      last_monotonic_(state.options().clock->monotonic()),
      last_wall_(state.options().clock->wall()) {}

void Watch::wake() {
  const Instant monotonic = state_.options().clock->monotonic();
  const WallTime wall = state_.options().clock->wall();
  // Both readings are replaced before the early return below; otherwise time slept without a
  // status would count as a sleep at a later look.
  const auto awake_for = monotonic - std::exchange(last_monotonic_, monotonic);
  // If the wall clock gained 3600 seconds and the monotonic one 5, the computer slept. Setting the
  // wall clock forward by more than the threshold looks the same.
  const bool slept = wall - std::exchange(last_wall_, wall) > awake_for + kSleepThreshold;
  if (!state_.status()) return;

  const uint32_t minutes = state_.auto_lock_minutes;
  const auto idle_for = std::chrono::floor<std::chrono::seconds>(monotonic - state_.last_activity());
  // At 15 minutes, 899 idle seconds keep the vault open and 900 lock it. A sleep locks it however
  // recent the last activity was.
  if (!slept && idle_for < std::chrono::minutes(minutes)) return;
  state_.lock_vault();
  state_.shell().emit("vault-locked",
                      json::encode(VaultLocked{slept ? LockReason::Sleep : LockReason::Idle, minutes}));
}

void run(std::stop_token stop, AppState& state) {
  Watch watch(state);
  std::mutex mutex;
  // Nothing notifies it: a wait ends by its timeout, which leads to a look, or at once when a stop
  // is requested, which ends the loop. The mutex is there only because waiting needs one.
  std::condition_variable_any timer;
  std::unique_lock lock(mutex);
  while (!timer.wait_for(lock, stop, kWakeInterval, [&] { return stop.stop_requested(); })) watch.wake();
}

}
