/*
 * Checks the life of the detection service through the commands that start, time and lock it: how
 * its timing is stored and reused, when it is ended, and how it comes back after a failure. The
 * fixture's tests run the commands within the test process, while the later ones talk to a
 * separate driver process that starts a stub service. In both, the service is a child process
 * found through /proc, so a changed process id is the proof of a restart.
 */
#include <csignal>
#include <fstream>
#include <set>
#include <thread>

#include "base/files.h"
#include "base/text.h"
#include "meaning/model_embedder.h"
#include "sidecar/slot.h"
#include "support/driver.h"
#include "support/expect.h"
#include "support/stub_service.h"
#include "support/test_core.h"

namespace quelmor {
namespace {

using namespace std::chrono_literals;
using MachineTest = test::CoreTest;

// The one child of the driver that is still running: its detection service.
pid_t service_of(const test::Driver& driver) {
  std::vector<pid_t> running;
  // The kernel lists a child under the thread that started it, so the lists of the threads are
  // joined.
  for (const auto& task : fs::directory_iterator(text::concat("/proc/", driver.pid(), "/task"))) {
    std::ifstream children(task.path() / "children");
    for (pid_t child; children >> child;) {
      std::ifstream stat(text::concat("/proc/", child, "/stat"));
      std::string pid, name, state;
      // The third field of stat is the state. A killed child that is not yet reaped shows Z there
      // and does not count as running.
      if (stat >> pid >> name >> state && state != "Z") running.push_back(child);
    }
  }
  EXPECT_THAT(running, SizeIs(1));
  return running.empty() ? 0 : running.front();
}

// As the out-of-memory killer ends it. Its parent learns of the end only once the last of its threads has
// gone, which is after the first has.
void kill_and_wait(pid_t service) {
  ::kill(service, SIGKILL);
  for (;;) {
    std::ifstream status(text::concat("/proc/", service, "/status"));
    if (!status) return;  // reaped
    std::string line, state, threads;
    while (std::getline(status, line)) {
      if (line.starts_with("State:")) state = line;
      if (line.starts_with("Threads:")) threads = line;
    }
    // The thread count is compared whole, since a mere prefix would also accept 10 or 12 threads.
    if (text::contains(state, "zombie") && threads == "Threads:\t1") return;
    std::this_thread::sleep_for(10ms);
  }
}

TEST_F(MachineTest, IsCheckedOnceTheServiceHasTimedThisComputer) {
  EXPECT_EQ(call("machine_status")["checked"], false);
  EXPECT_TRUE(call("machine_start").is_null());
  EXPECT_THAT(std::string(call("machine_timed")["runner"].text()), StartsWith("processor"));
  EXPECT_EQ(call("machine_status")["checked"], true);
  EXPECT_EQ(fs::status(*state.runner_file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // The path exists but is no regular file, so existence alone must not count as checked.
  state.set_runner_file(folder.path());
  EXPECT_EQ(call("machine_status")["checked"], false) << "a folder is no runner file";
}

// The runner names what was measured, and the next start runs as that found at once.
TEST_F(MachineTest, TheFirstStartTimesTheModelAndTheNextKeepsWhatItFound) {
  if (!sidecar::embed_model_folder()) GTEST_SKIP() << "Skipped: the bundle holds no embedding model to time.";
  call("machine_start");
  const std::string runner(call("machine_timed")["runner"].text());
  EXPECT_THAT(runner, testing::MatchesRegex(
                          "processor, [1-9][0-9]* threads?, [0-9]+ ms a question, [0-9]+ ms a passage"));
  EXPECT_THAT(std::string(chars_of(files::read(*state.runner_file()))), HasSubstr(R"("threads":)"));

  // The lock ends the service, so the start below is a new one. Its runner is read without waiting
  // for a timing, and equals the earlier text only if it came from the file.
  call("vault_lock");
  unlock();
  call("machine_start");
  EXPECT_EQ(call("search_status")["runner"], runner) << "not timed again";

  // As an earlier start left it when another model was timed, or before the file named the model.
  for (const std::string_view other : {R"("embedder":"another@0123456789ab",)", ""}) {
    call("vault_lock");
    // With the empty string the file is still valid JSON, just without the embedder key:
    // {"runner":"...","threads":9}. The 9 threads mark a result that was wrongly kept.
    test::write_file(*state.runner_file(),
                     text::concat(R"({"runner":"processor, 9 threads, 1 ms a question, 1 ms a passage",)",
                                  other, R"("threads":9})"));
    unlock();
    call("machine_start");
    EXPECT_THAT(std::string(call("machine_timed")["runner"].text()), Not(HasSubstr("9 threads"))) << other;
    EXPECT_THAT(std::string(chars_of(files::read(*state.runner_file()))),
                HasSubstr(text::concat(R"("embedder":")", sidecar::embed_model_folder()->model.name)));
  }
}

// Nothing that it was given of the vault outlives a lock: the service goes, with whatever it was reading.
TEST_F(MachineTest, ALockEndsTheServiceAndTheNextUseStartsIt) {
  // Unlike service_of, this also counts children that ended but were not reaped, so an empty list
  // means both.
  const auto running_service = [] {
    std::vector<pid_t> children;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
      std::ifstream listed(task.path() / "children");
      for (pid_t child; listed >> child;) children.push_back(child);
    }
    return children;
  };
  call("machine_start");
  const auto before = running_service();
  ASSERT_THAT(before, SizeIs(1));

  call("vault_lock");
  EXPECT_THAT(running_service(), IsEmpty());
  // Signal 0 only asks whether the process exists, and a zombie still does.
  EXPECT_NE(::kill(before[0], 0), 0) << "ended and reaped";

  unlock();
  call("machine_start");
  EXPECT_THAT(running_service(), ElementsAre(Not(before[0])));
}

TEST_F(MachineTest, WaitsWhileTheServiceMeasuresButNotForEver) {
  test::StubService service;
  state.use_detector(service.client());
  service.reports({.ok = true, .measuring = true});
  // Each health request moves the clock on by 90 seconds. After the first, at 90, the wait goes
  // on; after the second, at 180, it gives up with an empty object and no error.
  service.before("/health", [&] { clock.pass(90s); });
  EXPECT_EQ(json::dump(call("machine_timed")), "{}");
  EXPECT_THAT(service.requests("/health"), SizeIs(2));

  service.fails("/health", 500);
  EXPECT_EQ(ERROR_OF(call("machine_timed")).code, "sidecar.unavailable");
}

TEST(Machine, FindsAServiceThatWasInstalledAfterAFailedStart) {
  const test::TempFolder bundle;
  const test::ScopedVariable no_python("TW_SIDECAR_PYTHON", std::nullopt);
  test::Driver driver(test::bundle_with_stub_service(bundle.path()));
  // The driver is already running, so the same process must first fail and later look again.
  fs::rename(bundle / "Resources", bundle / "elsewhere");
  EXPECT_EQ(ERROR_OF(driver.call("machine_start")).code, "sidecar.missing");
  fs::rename(bundle / "elsewhere", bundle / "Resources");
  EXPECT_EQ(driver.call("machine_timed")["runner"], "processor");
}

TEST(Machine, AServiceThatWasKilledIsStartedAgainButNotWithoutEnd) {
  const test::TempFolder bundle;
  test::Driver driver(test::bundle_with_stub_service(bundle.path()));
  driver.call("machine_start");

  std::set<pid_t> services;
  // Runs one time fewer than kMostStops: were that 3, two kills here would each be followed by a
  // restart, and the kill after the loop would be the third, which is reported.
  for (size_t stop = 1; stop < sidecar::Slot::kMostStops; ++stop) {
    const pid_t service = service_of(driver);
    services.insert(service);
    kill_and_wait(service);
    EXPECT_TRUE(driver.call("machine_start").is_null()) << "the check says ok only of a running service";
    EXPECT_EQ(driver.call("machine_timed")["runner"], "processor");
  }
  EXPECT_THAT(services, SizeIs(sidecar::Slot::kMostStops - 1));

  // The user is told when it is tried again, and asking again tries at once.
  kill_and_wait(service_of(driver));
  const AppError error = ERROR_OF(driver.call("machine_start"));
  EXPECT_EQ(error.code, "sidecar.stopping");
  EXPECT_THAT(error.message,
              testing::ContainsRegex("keeps stopping.* started again in [1-6]?[0-9] seconds, or at "
                                     "once when you try again"));
  EXPECT_EQ(driver.call("machine_timed")["runner"], "processor");
  EXPECT_FALSE(services.contains(service_of(driver)));
}

}
}
