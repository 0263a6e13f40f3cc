// What the service tells of this computer: that it is being timed, and then on what and how fast the
// models run. Safe on several threads at once.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace quelmor::sidecar {

class Machine {
 public:
  Machine(std::string runner, bool measuring) : runner_(std::move(runner)), measuring_(measuring) {}

  std::string runner() const {
    const std::scoped_lock lock(mutex_);
    return runner_;
  }
  bool measuring() const { return measuring_; }

  // The timing is over.
  void measured(std::string runner) {
    {
      const std::scoped_lock lock(mutex_);
      runner_ = std::move(runner);
    }
    measuring_ = false;
  }

 private:
  mutable std::mutex mutex_;
  std::string runner_;
  std::atomic<bool> measuring_;
};

}
