// Files come from strangers, and the core never restarts the service. So each file is read by a process of
// its own, with limits on time and memory: whatever a file does to a parser, the service goes on.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "server/engines.h"

namespace quelmor::sidecar {

// What a worker may take before it gives up on a file.
struct WorkerLimits {
  uint64_t memory_bytes = uint64_t{3} << 30;
  uint64_t processor_seconds = 300;        // of the worker, and of each page's recognition
  uint64_t milliseconds = 19 * 60 * 1000;  // the core waits for twenty minutes
};

// The service's program becomes a worker when it is run as
// `<program> --read <extension> <memory bytes> <processor seconds> <milliseconds>`.
inline constexpr std::string_view kWorkerFlag = "--read";

// A worker that gave up on its file says so by this exit code alone.
inline constexpr int kWorkerOverLimit = 11;

// An Extractor. The name's extension chooses the reader.
Extracted extract_in_worker(std::string_view filename, std::string_view bytes);

// Reads the file on standard input and writes its text, or a refusal, to standard output. Takes the
// words after the flag, and returns the exit code.
int worker_main(std::span<char* const> words);

}
