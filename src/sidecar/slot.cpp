/*
 * Keeps at most one detection service, starts it when a client is asked for and replaces it after
 * it has stopped. Callers and the watcher thread both change process_ and stops_, and do so under
 * mutex_. The times in stops_ decide whether a start goes ahead or is refused for now.
 */
#include "sidecar/slot.h"

#include <cmath>

#include "base/error.h"
#include "base/text.h"

namespace quelmor::sidecar {
namespace {

SidecarProcess start_service(const std::optional<fs::path>& runner_file) {
  if (const auto resources = bundled()) return SidecarProcess::spawn_bundled(*resources, runner_file);
  if (const auto service = locate()) return SidecarProcess::spawn_remembering(*service, runner_file);
  throw AppError("sidecar.missing", "The local detection service is not installed, so nothing can be sent.");
}

AppError keeps_stopping(std::chrono::steady_clock::duration until_retry) {
  // Rounded up and never below one, so that the user is not told to come back too early: 7.2
  // seconds left reads as 8.
  const auto seconds = std::max<int64_t>(
      1, static_cast<int64_t>(std::ceil(std::chrono::duration<double>(until_retry).count())));
  return {"sidecar.stopping",
          text::concat(
              "The local detection service keeps stopping, so nothing can be sent for now. It is started "
              "again in ",
              seconds, seconds == 1 ? " second" : " seconds",
              ", or at once when you try again; if this goes on, the computer may be short of memory.")};
}

bool answers(const SidecarClient& client) {
  try {
    return client.health().ok;
  } catch (const AppError&) {
    return false;
  }
}

}

Slot::Slot(const Clock& clock, HealthCheck check) : clock_(clock), check_(check) {}

Slot::~Slot() {
  watcher_.request_stop();
  watch_wake_.notify_all();
}

SidecarClient Slot::client(const std::optional<fs::path>& runner_file, bool asked_by_user) {
  const std::scoped_lock lock(mutex_);
  if (stand_in_) return *stand_in_;
  const Instant now = clock_.monotonic();
  // Must come before the test of process_: it clears a service that has died, so that this same
  // call starts a new one.
  notice_stop(now);
  if (!process_) start(runner_file, now, asked_by_user);
  // Reached only once a service has started; the one thread then watches every later service as
  // well.
  if (!watcher_.joinable()) watcher_ = std::jthread([this](std::stop_token stop) { watch(stop); });
  return process_->client();
}

void Slot::end() {
  // Others hold it only briefly, but a start for as long as the service takes to start.
  constexpr auto kLongestWait = std::chrono::milliseconds(200);
  std::unique_lock lock(mutex_, kLongestWait);
  if (lock.owns_lock()) process_.reset();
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
  // Once old stops have dropped out, the next run of them is announced to the user afresh.
  if (stops_.size() < kMostStops) told_of_stops_ = false;
}

void Slot::start(const std::optional<fs::path>& runner_file, Instant now, bool asked_by_user) {
  if (stops_.size() >= kMostStops && (!asked_by_user || !told_of_stops_)) {
    // A background call leaves this as it is, so it cannot use up the user's one notice.
    told_of_stops_ = told_of_stops_ || asked_by_user;
    // With stops at 0, 20 and 50 seconds and a call at 52, the wait is 0 + 60 - 52 = 8 seconds.
    throw keeps_stopping(stops_.front() + kStopWindow - now);
  }
  try {
    process_ = start_service(runner_file);
  } catch (const AppError& error) {
    // A service that dies while it starts has stopped as much as one that dies later.
    if (error.code == "sidecar.exited") stops_.push_back(now);
    throw;
  }
}

void Slot::watch(std::stop_token stop) {
  while (!stop.stop_requested()) {
    {
      std::unique_lock lock(watch_mutex_);
      // The condition is never true, so a stray wake-up does not shorten the pause; only the time
      // or a stop request ends it.
      watch_wake_.wait_for(lock, stop, check_.every, [] { return false; });
    }
    std::optional<SidecarClient> probe;
    std::shared_ptr<const process::Child> child;
    {
      const std::scoped_lock lock(mutex_);
      // A service found dead is left for notice_stop to count; counting it here too would turn one
      // stop into two.
      if (stop.stop_requested() || !process_ || !process_->child->running()) continue;
      probe = process_->client({.brief = check_.within, .lengthy = check_.within});
      child = process_->child;
    }
    // Asked without holding mutex_, so a slow answer does not keep callers waiting.
    if (answers(*probe)) continue;
    const std::scoped_lock lock(mutex_);
    // The service may have been ended or replaced during the probe, and a new one must not pay for
    // the old one's silence.
    if (process_ && process_->child == child) {
      process_.reset();  // kills and reaps it, which ends the requests that it held
      stops_.push_back(clock_.monotonic());
    }
  }
}

}
