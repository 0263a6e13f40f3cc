// Timing one thing against another in the same run, so that the ratio holds on any machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

namespace quelmor::bench {

double seconds_of(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the two in turn, and reports the ratio of their best times. Register with UseManualTime().
void compare(benchmark::State& state, auto&& work, const std::string& reference_name, auto&& reference) {
  double best = std::numeric_limits<double>::max();
  double best_reference = best;
  for (auto _ : state) {
    const double seconds = seconds_of(work);
    state.SetIterationTime(seconds);
    best = std::min(best, seconds);
    best_reference = std::min(best_reference, seconds_of(reference));
  }
  state.counters["times_" + reference_name] = best / best_reference;
}

}
