// The application's one detection service, started by whoever needs it first.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "base/clock.h"
#include "sidecar/process.h"

namespace quelmor::sidecar {

// How often a running service is asked whether it is well, and how soon it must answer.
struct HealthCheck {
  std::chrono::milliseconds every = std::chrono::seconds(10);
  std::chrono::milliseconds within = std::chrono::seconds(5);
};

class Slot {
 public:
  explicit Slot(const Clock& clock = Clock::system(), HealthCheck check = {});
  ~Slot();

  // Each caller gets a client of its own. Callers that arrive during a start wait for it. A start that
  // fails, also with "sidecar.missing", is not remembered.
  //
  // A service that has stopped, as when the system ends it for want of memory, is started again by the
  // next caller. So is one that missed its health check, which is ended then: the requests that it held
  // fail at once, saying so. One that has stopped kMostStops times within kStopWindow is not started again
  // for the background's callers until the oldest of those stops is older than that: they get
  // "sidecar.stopping". The user's first call is told so too, and when it will be tried again; a call of
  // the user's after that tries again at once.
  SidecarClient client(const std::optional<fs::path>& runner_file, bool asked_by_user = true);

  // Ends the running service, with every request that it holds, so that nothing it was given outlives a
  // lock of the vault. The next caller starts it again; this is no stop. A start that is under way is left
  // to finish.
  void end();

  // Hands out copies of this client from now on, in place of starting anything. For a service that tests
  // run.
  void use(SidecarClient client);

  static constexpr size_t kMostStops = 3;
  static constexpr std::chrono::minutes kStopWindow{1};

 private:
  // Forgets a service that is no longer running, and counts its stop.
  void notice_stop(Instant now);
  void start(const std::optional<fs::path>& runner_file, Instant now, bool asked_by_user);
  // Ends a service that misses its health check, until stopped.
  void watch(std::stop_token stop);

  const Clock& clock_;
  const HealthCheck check_;
  std::timed_mutex mutex_;  // held across a start
  std::optional<SidecarProcess> process_;
  std::deque<Instant> stops_;  // within kStopWindow, oldest first
  bool told_of_stops_ = false;
  std::optional<SidecarClient> stand_in_;
  std::mutex watch_mutex_;
  std::condition_variable_any watch_wake_;
  std::jthread watcher_;  // last, so that it ends before what it uses
};

}
