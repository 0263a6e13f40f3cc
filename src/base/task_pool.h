// Threads for blocking work. The pool grows instead of queueing, so no task ever waits for another.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace quelmor {

class TaskPool {
 public:
  TaskPool() = default;
  // Waits for every task.
  ~TaskPool();

  // Starts the task at once. It reports its own failures; an exception that escapes it is dropped.
  void run(std::function<void()> task);

  // Returns once no task is running, those that tasks have started included.
  void wait_until_idle();

 private:
  using Worker = std::list<std::thread>::iterator;
  void work(Worker self);

  std::mutex mutex_;
  std::condition_variable task_added_;
  std::condition_variable progress_;
  std::deque<std::function<void()>> waiting_;
  std::list<std::thread> workers_;
  std::thread retired_;  // the worker that ended last, for the next one to join
  size_t unfinished_ = 0;
  bool closing_ = false;
};

}
