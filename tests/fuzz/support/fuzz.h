// What the fuzzers share. Each defines `LLVMFuzzerTestOneInput` and `seeds`; "<fuzzer> -seeds=<folder>"
// writes the seeds there and exits, so a corpus starts from small inputs that reach deep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quelmor::fuzz {

using Seeds = std::vector<std::pair<std::string, std::string>>;  // names and inputs

Seeds seeds();

// Prints what became of an input when FUZZ_TRACE is set, to see how deep the inputs reach.
void trace(std::string_view outcome);

// Stops the run, which keeps the input, when a promise of the code under test is broken.
void expect(bool kept, std::string_view promise);

inline std::string_view text_of(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Takes the input apart: a few choices from its front, and the rest as the reader's bytes.
class Choices {
 public:
  explicit Choices(std::string_view input) : input_(input) {}

  uint8_t byte() {
    if (input_.empty()) return 0;
    const auto value = static_cast<uint8_t>(input_.front());
    input_.remove_prefix(1);
    return value;
  }
  // Up to the next `separator`, or all that is left.
  std::string_view until(std::string_view separator) {
    const size_t end = std::min(input_.find(separator), input_.size());
    const std::string_view part = input_.substr(0, end);
    input_.remove_prefix(std::min(end + separator.size(), input_.size()));
    return part;
  }
  // The next `count` bytes, or all that is left.
  Choices take(size_t count) {
    const std::string_view part = input_.substr(0, count);
    input_.remove_prefix(part.size());
    return Choices(part);
  }
  std::string_view rest() { return std::exchange(input_, {}); }
  bool empty() const { return input_.empty(); }

 private:
  std::string_view input_;
};

}
