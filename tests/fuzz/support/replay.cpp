// Runs a fuzzer's seeds and the inputs of the folders or files it is given once each, without libFuzzer:
// "<name>_replay <folder or file>...". The tests replay the committed corpus of every fuzzer so, in the
// normal and the sanitizer builds, so that an input that once failed cannot fail again unnoticed. A failing
// input is named on standard error before the program dies.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/files.h"
#include "fuzz/support/fuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// Written from a signal handler, so kept in a fixed buffer.
char current[4096] = "";

void name_the_input() {
  constexpr char kHead[] = "The input that failed: ";
  [[maybe_unused]] auto written = write(STDERR_FILENO, kHead, sizeof kHead - 1);
  written = write(STDERR_FILENO, current, strlen(current));
  written = write(STDERR_FILENO, "\n", 1);
}

void on_signal(int number) {
  name_the_input();
  signal(number, SIG_DFL);
  raise(number);
}

std::vector<quelmor::fs::path> inputs_of(const std::vector<quelmor::fs::path>& arguments) {
  std::vector<quelmor::fs::path> inputs;
  for (const auto& argument : arguments) {
    if (!quelmor::fs::exists(argument)) {
      std::fprintf(stderr, "There is no %s.\n", argument.c_str());
      std::exit(1);
    }
    if (!quelmor::fs::is_directory(argument)) {
      inputs.push_back(argument);
      continue;
    }
    for (const auto& entry : quelmor::fs::directory_iterator(argument)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  std::ranges::sort(inputs);
  return inputs;
}

}

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder or file>...\n", argv[0]);
    return 2;
  }
  for (const int number : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) signal(number, on_signal);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(name_the_input);

  const auto run = [](const std::string& name, const std::string& bytes) {
    std::snprintf(current, sizeof current, "%s", name.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  const auto seeds = quelmor::fuzz::seeds();
  for (const auto& [name, bytes] : seeds) run("the seed " + name, bytes);
  const auto inputs = inputs_of({argv + 1, argv + argc});
  for (const auto& input : inputs) {
    std::ifstream file(input, std::ios::binary);
    run(input.string(), {std::istreambuf_iterator<char>(file), {}});
  }
  std::printf("Replayed %zu seeds and %zu inputs.\n", seeds.size(), inputs.size());
  return 0;
}
