// The application's one detection service, started by whoever needs it first.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

#include "base/clock.h"
#include "sidecar/process.h"

namespace quelmor::dict::sidecar {

class Slot {
 public:
  explicit Slot(const Clock& clock = Clock::system()) : clock_(clock) {}

  // Each caller gets a client of its own. Callers that arrive during a start wait for it. A start that
  // fails, also with "sidecar.missing", is not remembered.
  //
  // A service that has stopped, as when the system ends it for want of memory, is started again by the
  // next caller. One that has stopped kMostStops times within kStopWindow is left stopped until the
  // oldest of those stops is older than that: meanwhile every caller gets "sidecar.stopping".
  SidecarClient client(const std::optional<fs::path>& runner_file);

  // Hands out copies of this client from now on, in place of starting anything. For a service that tests
  // run.
  void use(SidecarClient client);

  static constexpr size_t kMostStops = 3;
  static constexpr std::chrono::minutes kStopWindow{1};

 private:
  // Forgets a service that is no longer running, and counts its stop.
  void notice_stop(Instant now);
  void start(const std::optional<fs::path>& runner_file, Instant now);

  const Clock& clock_;
  std::mutex mutex_;
  std::optional<SidecarProcess> process_;
  std::deque<Instant> stops_;  // within kStopWindow, oldest first
  std::optional<SidecarClient> stand_in_;
};

}
