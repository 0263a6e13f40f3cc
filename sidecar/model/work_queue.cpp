/*
 * A caller of run() hands in a batch of steps and sleeps while one worker thread takes a single
 * step from the front batch, runs it with the mutex released, and puts the batch at the back if
 * steps remain. The batch lives on the caller's stack and the queue holds only its address, so the
 * caller may leave only once the batch is marked done. The mutex guards the queue, the stop flag
 * and the progress of the batches.
 */
#include "model/work_queue.h"

#include <exception>

#include "base/error.h"
#include "model/matrix.h"

namespace quelmor::model {

struct WorkQueue::Batch {
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  bool done = false;
  std::exception_ptr failure;
  std::condition_variable finished;
};

WorkQueue::WorkQueue(int threads)
    : worker_([this, threads] {
        use_threads(threads);
        serve();
      }) {}

WorkQueue::~WorkQueue() {
  {
    const std::scoped_lock lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void WorkQueue::run(std::vector<std::function<void()>> steps) {
  if (steps.empty()) return;
  Batch batch{.steps = std::move(steps)};
  std::unique_lock lock(mutex_);
  waiting_.push_back(&batch);
  wake_.notify_all();
  batch.finished.wait(lock, [&] { return batch.done; });
  if (batch.failure) std::rethrow_exception(batch.failure);
}

bool WorkQueue::others_waiting() {
  const std::scoped_lock lock(mutex_);
  return !waiting_.empty();
}

void WorkQueue::serve() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) {
      for (Batch* left : waiting_) {
        left->failure = std::make_exception_ptr(AppError("model.stopped", "The model has stopped."));
        left->done = true;
        // Notified with the mutex held: the caller cannot wake, return and destroy the condition
        // variable during the call.
        left->finished.notify_all();
      }
      return;
    }
    Batch* batch = waiting_.front();
    waiting_.pop_front();
    // The reference stays valid without the lock, as the caller sleeps until done.
    const std::function<void()>& step = batch->steps[batch->next++];
    lock.unlock();
    std::exception_ptr failure;
    try {
      step();
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure) batch->failure = failure;
    if (failure || batch->next == batch->steps.size()) {
      batch->done = true;
      batch->finished.notify_all();
    } else {
      waiting_.push_back(batch);  // behind the batches that waited meanwhile
    }
  }
}

}
