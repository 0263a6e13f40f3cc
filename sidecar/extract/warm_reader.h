// A process that waits with the readers' libraries loaded and linked, and forks a worker for each file: a
// worker then starts in well under a millisecond instead of linking some sixty libraries anew. Each worker
// is still a process of its own with the limits of `WorkerLimits`, and the waiting process never reads a
// file itself.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/process.h"

namespace quelmor::sidecar {

// Forks the waiting process. Call it while the service has one thread, before it holds anything secret.
void start_warm_reader();

// Runs `<program> --read <extension> <limits...>` in a worker forked by the waiting process, with `input`
// as its standard input. Nothing when there is no waiting process, or it went away.
std::optional<process::Outcome> read_in_warm_worker(std::span<const std::string> words,
                                                    std::string_view input);

}
