// The application's one detection service, started by whoever needs it first.
#pragma once

#include <mutex>
#include <optional>

#include "dict/sidecar/process.h"

namespace quelmor::dict::sidecar {

class Slot {
 public:
  // Each caller gets a client of its own. Callers that arrive during a start wait for it. A start that
  // fails, also with "sidecar.missing", is not remembered. A service that has died is not started again:
  // its clients' requests fail.
  SidecarClient client(const std::optional<fs::path>& runner_file);

  // Hands out copies of this client from now on, in place of starting anything. For a service that tests
  // run.
  void use(SidecarClient client);

 private:
  std::mutex mutex_;
  std::optional<SidecarProcess> process_;
  std::optional<SidecarClient> stand_in_;
};

}
