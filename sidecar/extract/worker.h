// Files come from strangers, and the core never restarts the service. So each file is read by a process of
// its own, with limits on time and memory: whatever a file does to a parser, the service goes on.
#pragma once

#include <string_view>

#include "server/engines.h"

namespace quelmor::service {

// The service's program becomes a worker when it is run as `<program> --read <extension>`.
inline constexpr std::string_view kWorkerFlag = "--read";

// An Extractor. The name's extension chooses the reader.
Extracted extract_in_worker(std::string_view filename, std::string_view bytes);

// Reads the file on standard input and writes its text, or a refusal, to standard output. Returns the
// exit code.
int worker_main(std::string_view extension);

}
