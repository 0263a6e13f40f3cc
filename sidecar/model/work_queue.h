// One queue for the model's work in the service. The model runs one step at a time on one thread (its
// products use the processor's threads themselves); the steps of requests that wait together are taken in
// turn, so that a short question waits for a step of a long document, not for the whole of it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quelmor::model {

class WorkQueue {
 public:
  // The steps run on a thread whose products use that many threads.
  explicit WorkQueue(int threads);
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // Runs the steps, in their order, and returns when all have run. Rethrows the first exception of a step;
  // the steps after it do not run.
  void run(std::vector<std::function<void()>> steps);

  // Whether the steps of other requests wait while a step runs: a step that could take more work at once
  // then takes less, so that they wait less.
  bool others_waiting();

 private:
  struct Batch;
  void serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Batch*> waiting_;
  bool stopping_ = false;
  std::thread worker_;
};

}
