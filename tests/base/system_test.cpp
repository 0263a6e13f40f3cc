/*
 * Checks ids, file access, the task pool and side_by_side with real files and threads. The
 * concurrency tests use latches as proof: a latch opens only once enough jobs run at the same
 * moment, so too few threads would leave a test hanging rather than failing.
 */
#include <sys/stat.h>

#include <latch>

#include "base/files.h"
#include "base/ids.h"
#include "base/regex.h"
#include "base/side_by_side.h"
#include "base/task_pool.h"
#include "support/expect.h"
#include "support/temp_folder.h"

namespace quelmor {
namespace {

using namespace std::chrono_literals;

TEST(Ids, SortInTheOrderInWhichTheyWereMade) {
  std::vector<std::string> made(20'000);
  std::ranges::generate(made, ids::new_id);
  // greater_equal finds a neighbour that is equal as well as one that is out of order, so this
  // also proves the ids distinct.
  EXPECT_EQ(std::ranges::adjacent_find(made, std::greater_equal()), made.end());
  EXPECT_TRUE(
      Regex(R"(^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$)").is_match(made[0]));
}

TEST(Ids, ATimestampIsCutToMilliseconds) {
  // 42900us is 42.9 ms and gives .042, not .043.
  EXPECT_EQ(ids::timestamp(WallTime(9h + 5min + 7s + 42900us)), "1970-01-01T09:05:07.042Z");
}

TEST(Files, ReadingStopsAtTheLimitAndNeverWaitsForAPipe) {
  const test::TempFolder folder;
  EXPECT_EQ(chars_of(files::read(test::write_file(folder / "a", "abcdef"), 4)), "abcd");
  EXPECT_EQ(ERROR_OF(files::read(folder / "missing")).code, "vault.not_found");
  // Nothing opens the pipe for writing, so a plain blocking open would hang here.
  mkfifo((folder / "pipe").c_str(), 0600);
  EXPECT_EQ(ERROR_OF(files::read(folder / "pipe")).code, "vault.io");
}

TEST(Files, AFailedReplacementLeavesNoTemporaryFile) {
  const test::TempFolder folder;
  // A folder with a file in it cannot be replaced by a file, which makes the replacement fail.
  test::write_file(folder / "taken/inside", "old");
  EXPECT_EQ(ERROR_OF(files::replace(folder / "taken", folder / "partial", bytes_of("new"))).code, "vault.io");
  EXPECT_FALSE(fs::exists(folder / "partial"));
}

TEST(TaskPool, EveryTaskStartsHoweverManyAreBlocked) {
  constexpr int kTasks = 100;
  std::latch all_started(kTasks);
  std::atomic<int> finished = 0;
  TaskPool pool;
  // An exception leaving a task must neither end the process nor keep wait_until_idle from
  // returning.
  pool.run([] { throw std::runtime_error("dropped"); });
  for (int i = 0; i < kTasks; ++i) {
    pool.run([&] {
      all_started.arrive_and_wait();
      ++finished;
    });
  }
  pool.wait_until_idle();
  EXPECT_EQ(finished, kTasks);
}

TEST(SideBySide, RunsEveryJobOnceOnTwoThreads) {
  std::latch both_running(2);
  std::vector<int> runs(50);
  side_by_side(runs.size(), 2, [&](size_t i) {
    if (i < 2) both_running.arrive_and_wait();
    ++runs[i];
  });
  EXPECT_EQ(std::ranges::count(runs, 1), runs.size());
}

// A job that fails is no success: its exception comes out once the job under way beside it has ended, and
// the jobs after it are not begun.
TEST(SideBySide, AFailureEndsTheWorkAndComesOut) {
  std::atomic<int> begun = 0;
  std::atomic<bool> other_ended = false;
  const auto work = [&] {
    side_by_side(100, 2, [&](size_t i) {
      ++begun;
      // Job 0 sleeps on while job 1 throws, so other_ended is true only if side_by_side waits for
      // it before rethrowing.
      if (i == 0) {
        std::this_thread::sleep_for(50ms);
        other_ended = true;
      }
      if (i == 1) throw AppError("sidecar.unavailable", "stopped");
      if (i > 1) std::this_thread::sleep_for(1ms);
    });
  };
  EXPECT_EQ(ERROR_OF(work()).code, "sidecar.unavailable");
  EXPECT_TRUE(other_ended);
  EXPECT_LT(begun, 100);
}

}
}
