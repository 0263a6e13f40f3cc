// Timing one thing against another in the same run, so that the ratio holds on any machine, and the figures
// of a run's times and of a process's memory.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "support/temp_folder.h"

namespace quelmor::bench {

// A figure of a process's status, such as "VmRSS" or "VmHWM", in megabytes; of this process by default.
inline double megabytes_of(std::string_view figure, pid_t pid = getpid()) {
  const std::string status = test::read_file(text::concat("/proc/", pid, "/status"));
  const auto words = text::words(std::string_view(status).substr(status.find(text::concat(figure, ":"))));
  return text::to_number<double>(words.at(1)).value() / 1024;
}

inline double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[values.size() / 2];
}

inline double p95(std::vector<double> values) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[(values.size() * 95 + 99) / 100 - 1];
}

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
