/*
 * Hands each task to an idle thread or starts a new one. A thread ends after ten idle seconds. One
 * mutex guards the shared state and is released while a task runs, so a task may add others.
 */
#include "base/task_pool.h"

#include <utility>

#include "base/scope.h"

namespace quelmor {
namespace {

constexpr std::chrono::seconds kIdleLifetime(10);

void run_to_end(std::function<void()> task) {
  try {
    task();
  } catch (...) {
  }
}

}

TaskPool::~TaskPool() {
  wait_until_idle();
  std::unique_lock lock(mutex_);
  closing_ = true;
  task_added_.notify_all();
  progress_.wait(lock, [&] { return workers_.empty(); });
  if (retired_.joinable()) retired_.join();
}

void TaskPool::run(std::function<void()> task) {
  std::scoped_lock lock(mutex_);
  // Every worker is busy or spoken for: with two workers and two unfinished tasks, a third task
  // needs a new thread.
  if (unfinished_ == workers_.size()) {
    const Worker worker = workers_.emplace(workers_.end());
    OnFailure forget([&] { workers_.erase(worker); });
    *worker = std::thread(&TaskPool::work, this, worker);
  }
  waiting_.push_back(std::move(task));
  ++unfinished_;
  task_added_.notify_one();
}

void TaskPool::wait_until_idle() {
  std::unique_lock lock(mutex_);
  progress_.wait(lock, [&] { return unfinished_ == 0; });
}

void TaskPool::work(Worker self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    task_added_.wait_for(lock, kIdleLifetime, [&] { return closing_ || !waiting_.empty(); });
    if (waiting_.empty()) break;
    auto task = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    run_to_end(std::move(task));
    lock.lock();
    --unfinished_;
    progress_.notify_all();
  }
  // A thread cannot join itself, so each leaves its handle to the next one that ends, and the
  // destructor joins the last.
  std::thread predecessor = std::exchange(retired_, std::move(*self));
  workers_.erase(self);
  progress_.notify_all();
  lock.unlock();
  if (predecessor.joinable()) predecessor.join();
}

}
