/*
 * Starts real programs to check how run, launch and Child pass on input and settings, report
 * failure, and tie a child's life to its owner. A child must survive the end of the thread that
 * started it, but not the loss of its Child object or the death of the application.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

namespace quelmor::process {
namespace {

TEST(Process, RunsWithItsInputArgumentsFolderAndEnvironment) {
  // One MiB is more than a pipe usually buffers, so run must read the output while it is still
  // writing the input.
  const std::string input(1 << 20, 'x');
  const auto outcome = run({.program = "sh",
                            .args = {"-c", R"(cat; echo "$0 $PWD $ADDED ${HOME-gone}"; exit 3)", "a; b"},
                            .folder = "/usr",
                            .env = {{"ADDED", "yes"}, {"HOME", std::nullopt}}},
                           input);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->exit_code, 3);
  EXPECT_TRUE(outcome->output == input + "a; b /usr yes gone\n");
  // A program ended by a signal has no exit code to report.
  EXPECT_FALSE(run({"sh", {"-c", "kill -9 $$"}}, "")->exit_code);
}

TEST(Process, ReportsAProgramThatCannotStart) {
  EXPECT_FALSE(Child::start({"/no/such/program"}));
  EXPECT_FALSE(run({.program = "true", .folder = "/no/such/folder"}, ""));
  EXPECT_FALSE(launch({"no-such-program"}));
}

TEST(Process, ChildOutlivesTheThreadThatStartedItButNotItsOwner) {
  std::unique_ptr<Child> child;
  std::thread([&] { child = Child::start({"sleep", {"600"}}); }).join();
  ASSERT_TRUE(run({"true"}, ""));
  EXPECT_TRUE(child->running());

  const pid_t pid = child->pid();
  child.reset();
  // Signal 0 only asks whether the process exists. An ended child that nobody has waited for would
  // still count as existing.
  EXPECT_NE(kill(pid, 0), 0);
}

TEST(Process, ChildEndsWhenTheApplicationIsKilled) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const auto crash = [&] {
    dup2(ends[1], STDOUT_FILENO);
    const auto child = Child::start({"sleep", {"600"}});
    if (child) raise(SIGKILL);
  };
  EXPECT_EXIT(crash(), testing::KilledBySignal(SIGKILL), "");
  // The test's own write end must go first, or the read below would never see the end of the pipe.
  close(ends[1]);
  char byte;
  EXPECT_EQ(read(ends[0], &byte, 1), 0) << "the pipe closes with the last process that holds it";
  close(ends[0]);
}

}
}
