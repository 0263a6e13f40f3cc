/*
 * Checks how the queue shares its turns between callers. One test runs a document of three steps
 * and a question of one step from two threads, with latches fixing who comes first; the other has
 * a step throw.
 */
#include "model/work_queue.h"

#include <future>
#include <latch>

#include "support/expect.h"

namespace quelmor::model {
namespace {

TEST(WorkQueue, TakesTheStepsOfWaitingRequestsInTurn) {
  WorkQueue queue(1);
  // The first latch keeps the question back until the document holds the queue. The second keeps
  // step 1 running until the question has had time to queue.
  std::latch first_running(1), question_waiting(1);
  std::mutex mutex;
  std::vector<std::string> order;
  const auto note = [&](std::string what) {
    const std::scoped_lock lock(mutex);
    order.push_back(std::move(what));
  };
  auto document = std::async(std::launch::async, [&] {
    queue.run({[&] {
                 first_running.count_down();
                 question_waiting.wait();
                 note(queue.others_waiting() ? "document 1, a question waiting" : "document 1");
               },
               [&] { note("document 2"); },
               [&] { note(queue.others_waiting() ? "document 3, a question waiting" : "document 3"); }});
  });
  first_running.wait();
  auto question = std::async(std::launch::async, [&] { queue.run({[&] { note("question"); }}); });
  // The question is queued once its thread has had time to call; the first step then ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  question_waiting.count_down();
  question.get();
  document.get();
  // Both futures have been waited for, so the list can be read without the lock.
  EXPECT_THAT(order, ElementsAre("document 1, a question waiting", "question", "document 2", "document 3"));
}

TEST(WorkQueue, GivesTheFailureOfAStepToItsCaller) {
  WorkQueue queue(1);
  bool ran_after = false;
  EXPECT_EQ(
      ERROR_OF(queue.run({[] { throw AppError("model.input", "No."); }, [&] { ran_after = true; }})).code,
      "model.input");
  EXPECT_FALSE(ran_after);
  // A throw drops the caller's remaining steps, but the queue must still serve the next caller.
  int ran = 0;
  queue.run({[&] { ++ran; }});
  EXPECT_EQ(ran, 1);
}

}
}
