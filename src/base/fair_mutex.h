// A mutex that lets its callers in the order in which they came. A thread that takes a plain mutex again
// at once after releasing it usually wins, and can keep another waiting for as long as it goes on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quelmor {

class FairMutex {
 public:
  void lock() {
    std::unique_lock held(mutex_);
    const uint64_t ticket = next_++;
    turn_.wait(held, [&] { return serving_ == ticket; });
  }

  void unlock() {
    {
      const std::lock_guard held(mutex_);
      ++serving_;
    }
    turn_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  uint64_t next_ = 0;
  uint64_t serving_ = 0;
};

}
