// The two clocks, behind a seam so that tests can let time pass.
#pragma once

#include <chrono>

namespace quelmor {

using Instant = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;

  // Stands still while the computer sleeps.
  virtual Instant monotonic() const { return std::chrono::steady_clock::now(); }
  virtual WallTime wall() const { return std::chrono::system_clock::now(); }

  static const Clock& system() {
    static const Clock clock;
    return clock;
  }
};

}
