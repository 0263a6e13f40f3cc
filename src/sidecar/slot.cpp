#include "sidecar/slot.h"

#include "base/error.h"

namespace quelmor::dict::sidecar {
namespace {

SidecarProcess start_service(const std::optional<fs::path>& runner_file) {
  if (const auto resources = bundled()) return SidecarProcess::spawn_bundled(*resources, runner_file);
  if (const auto service = locate()) return SidecarProcess::spawn_remembering(*service, runner_file);
  throw AppError("sidecar.missing", "The local detection service is not installed, so nothing can be sent.");
}

AppError keeps_stopping() {
  return {"sidecar.stopping",
          "The local detection service keeps stopping, so nothing can be sent for now. It is started again "
          "within a minute; if this goes on, the computer may be short of memory."};
}

}

SidecarClient Slot::client(const std::optional<fs::path>& runner_file) {
  const std::scoped_lock lock(mutex_);
  if (stand_in_) return *stand_in_;
  const Instant now = clock_.monotonic();
  notice_stop(now);
  if (!process_) start(runner_file, now);
  return process_->client();
}

void Slot::use(SidecarClient client) {
  const std::scoped_lock lock(mutex_);
  stand_in_ = std::move(client);
}

void Slot::notice_stop(Instant now) {
  if (process_ && !process_->child->running()) {
    process_.reset();  // reaps it
    stops_.push_back(now);
  }
  while (!stops_.empty() && now - stops_.front() >= kStopWindow) stops_.pop_front();
}

void Slot::start(const std::optional<fs::path>& runner_file, Instant now) {
  if (stops_.size() >= kMostStops) throw keeps_stopping();
  try {
    process_ = start_service(runner_file);
  } catch (const AppError& error) {
    // A service that dies while it starts has stopped as much as one that dies later.
    if (error.code == "sidecar.exited") stops_.push_back(now);
    throw;
  }
}

}
