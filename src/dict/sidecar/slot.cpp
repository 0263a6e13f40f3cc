/*
 * Starts the detection service on first demand and gives out clients for it, under one lock that
 * also covers the start.
 */
#include "dict/sidecar/slot.h"

#include "base/error.h"

namespace quelmor::dict::sidecar {
namespace {

SidecarProcess start_service(const std::optional<fs::path>& runner_file) {
  // A bundled service is preferred to one found elsewhere.
  if (const auto resources = bundled()) return SidecarProcess::spawn_bundled(*resources, runner_file);
  if (const auto service = locate()) return SidecarProcess::spawn_remembering(*service, runner_file);
  throw AppError("sidecar.missing", "The local detection service is not installed, so nothing can be sent.");
}

}

SidecarClient Slot::client(const std::optional<fs::path>& runner_file) {
  const std::scoped_lock lock(mutex_);
  if (stand_in_) return *stand_in_;
  // If the start throws, process_ stays empty and the next caller tries again.
  if (!process_) process_ = start_service(runner_file);
  return process_->client();
}

void Slot::use(SidecarClient client) {
  const std::scoped_lock lock(mutex_);
  stand_in_ = std::move(client);
}

}
