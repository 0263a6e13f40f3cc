// How long one step of long work may keep the vault's lock. Work too long for one step goes in several,
// and others take their turn between two, so that a lock never waits for more than a step.
#pragma once

#include <chrono>

namespace quelmor {

class StepBudget {
 public:
  static constexpr std::chrono::milliseconds kStepTime{50};

  // Starts now. A step given none does the least that it can.
  StepBudget() : StepBudget(kStepTime) {}
  explicit StepBudget(std::chrono::milliseconds time) : end_(std::chrono::steady_clock::now() + time) {}

  bool spent() const { return std::chrono::steady_clock::now() >= end_; }

 private:
  std::chrono::steady_clock::time_point end_;
};

}
