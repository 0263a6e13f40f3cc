/*
 * Gives the fuzzers their outcome tracing, the abort on a broken promise, and a start-up hook
 * that, given the seeds flag, writes the seeds and exits before an input is run.
 */
#include "fuzz/support/fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "base/files.h"

namespace quelmor::fuzz {

void trace(std::string_view outcome) {
  static const bool wanted = std::getenv("FUZZ_TRACE") != nullptr;
  // A view need not end in a null, so its length goes along as the precision.
  if (wanted) std::fprintf(stderr, "outcome: %.*s\n", int(outcome.size()), outcome.data());
}

void expect(bool kept, std::string_view promise) {
  if (kept) return;
  std::fprintf(stderr, "Broken promise: %.*s\n", int(promise.size()), promise.data());
  std::abort();
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  constexpr std::string_view kFlag = "-seeds=";
  for (int index = 1; index < *argc; ++index) {
    const std::string_view argument = (*argv)[index];
    if (!argument.starts_with(kFlag)) continue;
    const quelmor::fs::path folder(argument.substr(kFlag.size()));
    quelmor::fs::create_directories(folder);
    for (const auto& [name, input] : quelmor::fuzz::seeds()) {
      std::ofstream(folder / name, std::ios::binary) << input;
    }
    std::exit(0);
  }
  return 0;
}
