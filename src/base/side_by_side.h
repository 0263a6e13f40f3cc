// Runs a numbered list of independent jobs on a few threads, the caller's among them.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quelmor {

// Calls `job(i)` once for each i below `count`, taking the numbers in order, on at most `threads` threads at
// once, and returns when all are done. The first exception ends the work that has not begun and is thrown
// here once the jobs under way have ended. Jobs must not depend on each other's thread.
template <class Job>
void side_by_side(size_t count, size_t threads, Job&& job) {
  std::atomic<size_t> next = 0;
  std::atomic<bool> failed = false;
  std::exception_ptr failure;
  std::mutex failure_mutex;
  const auto take_the_next = [&] {
    try {
      for (size_t i = next++; i < count && !failed; i = next++) job(i);
    } catch (...) {
      const std::scoped_lock lock(failure_mutex);
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (size_t helper = 1; helper < std::min(threads, count); ++helper) helpers.emplace_back(take_the_next);
    take_the_next();
  }
  if (failure) std::rethrow_exception(failure);
}

}
