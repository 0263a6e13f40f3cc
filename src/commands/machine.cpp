// The first-run check of this computer, which the detection service makes.
#include <thread>

#include "commands/areas.h"

namespace quelmor::commands {
namespace {

using namespace std::chrono_literals;

constexpr auto kLongestMeasuring = 180s;
constexpr auto kPollPause = 500ms;

struct MachineStatus {
  bool checked;
};
BOOST_DESCRIBE_STRUCT(MachineStatus, (), (checked))

struct MachineTimed {
  std::optional<std::string> runner;
};
BOOST_DESCRIBE_STRUCT(MachineTimed, (), (runner))

MachineStatus machine_status(AppState& state) {
  const auto runner_file = state.runner_file();
  // With no runner file to look for, the computer counts as checked.
  return {!runner_file || files::is_file(*runner_file)};
}

void machine_start(AppState& state) {
  // The service is not kept here; machine_timed asks the state for it again.
  state.detector();
}

MachineTimed machine_timed(AppState& state) {
  const auto service = state.detector();
  const Clock& clock = *state.options().clock;
  // Measured on the monotonic clock, so setting the computer's time neither shortens nor prolongs
  // the wait.
  const Instant deadline = clock.monotonic() + kLongestMeasuring;
  for (;;) {
    const auto health = service.health();
    // Running out of time is no error: the reply then carries the runner as it stands, perhaps
    // none. With pauses of 500 ms, 180 s allow about 360 rounds.
    if (!health.measuring || clock.monotonic() >= deadline) return {health.runner};
    std::this_thread::sleep_for(kPollPause);
  }
}

}

void add_machine_commands(Dispatcher& dispatcher) {
  dispatcher.add("machine_status", machine_status);
  dispatcher.add("machine_start", machine_start);
  dispatcher.add("machine_timed", machine_timed);
}

}
