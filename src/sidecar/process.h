// Finding the detection service and running it as a child of the application.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "base/files.h"
#include "platform/process.h"
#include "sidecar/client.h"

namespace quelmor::sidecar {

// The bundle's resource folder, when the installed service lies in it.
std::optional<fs::path> bundled();

// A service under development: a Python module named "sidecar".
struct Development {
  fs::path interpreter;
  fs::path root;
};

// The interpreter named by TW_SIDECAR_PYTHON, or the nearest sidecar/.venv/bin/python above the running
// program. Only a debug build also looks above the working folder, where anyone may have planted one.
std::optional<Development> locate();

// Throws "sidecar.port".
uint16_t free_loopback_port();

// 64 hexadecimal digits; throws "vault.random".
std::string launch_token();

// A service that has reported itself ready. It is killed with this record, and with the application.
// A start throws "sidecar.spawn", "sidecar.exited" or "sidecar.unavailable", and then leaves no child.
class SidecarProcess {
 public:
  static SidecarProcess spawn_bundled(const fs::path& resources, const std::optional<fs::path>& runner_file);
  static SidecarProcess spawn_remembering(const Development& service,
                                          const std::optional<fs::path>& runner_file);

  // Gives the program a port and a token of its own, in TW_PORT and TW_TOKEN.
  static SidecarProcess start(process::Command command, std::chrono::milliseconds time_limit);

  // It may outlive this record; its requests then fail.
  SidecarClient client(TimeLimits limits = {}) const;

  std::string base;  // "http://127.0.0.1:<port>"
  std::string token;
  std::shared_ptr<const process::Child> child;

 private:
  void wait_until_healthy(std::chrono::milliseconds time_limit) const;
};

}
