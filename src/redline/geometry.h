// Measuring with the lengths of a PDF, any of which may be infinite or not a number.
#pragma once

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <vector>

namespace quelmor::redline {

// Orders every float, as sorting requires and `<` does not.
struct Ascending {
  bool operator()(float a, float b) const { return std::strong_order(a, b) < 0; }
};
struct Descending {
  bool operator()(float a, float b) const { return Ascending()(b, a); }
};

// The value that so many per cent of the others lie below. There must be one.
inline float percentile(std::vector<float> values, size_t percent) {
  std::ranges::sort(values, Ascending());
  return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

// Of an even count, the upper of the middle two.
inline float median(std::vector<float> values) {
  return percentile(std::move(values), 50);
}

// A stretch along one axis. It starts inside out, and grows round the numbers that it takes in.
struct Extent {
  void take(float from, float to) { *this = {std::fmin(low, from), std::fmax(high, to)}; }
  void take(const Extent& other) { take(other.low, other.high); }

  float length() const { return high - low; }
  float middle() const { return (low + high) / 2; }
  bool holds(float value) const { return low <= value && value <= high; }
  // Touching is not overlapping.
  bool overlaps(const Extent& other) const { return low < other.high && other.low < high; }

  float low = std::numeric_limits<float>::max();
  float high = std::numeric_limits<float>::lowest();
};

}
