/*
 * Records the events and dialogs of a core under test and answers the dialogs from a queue filled
 * beforehand, all under one mutex. Events stay in the list, so the order of emitting and waiting
 * does not matter.
 */
#include "support/test_shell.h"

namespace quelmor::test {

void TestShell::will_choose(fs::path path) {
  const std::scoped_lock lock(mutex_);
  choices_.push_back(std::move(path));
}

std::vector<Dialog> TestShell::dialogs() const {
  const std::scoped_lock lock(mutex_);
  return dialogs_;
}

std::vector<json::Value> TestShell::events(std::string_view event) const {
  const std::scoped_lock lock(mutex_);
  std::vector<json::Value> payloads;
  for (const auto& [name, payload] : events_) {
    if (name == event) payloads.push_back(payload);
  }
  return payloads;
}

json::Value TestShell::wait_for(std::string_view event,
                                const std::function<bool(const json::Value&)>& test) const {
  constexpr std::chrono::seconds kPatience(60);
  std::unique_lock lock(mutex_);
  // Starts at the first event, so one emitted before the call counts. The patience runs anew for
  // each further event.
  for (size_t next = 0;; ++next) {
    if (!emitted_.wait_for(lock, kPatience, [&] { return next < events_.size(); })) {
      throw std::runtime_error("the awaited event never came: " + std::string(event));
    }
    // The test runs with the mutex held, so it must not call this shell.
    if (events_[next].first == event && test(events_[next].second)) return events_[next].second;
  }
}

void TestShell::emit(std::string_view event, const json::Value& payload) {
  const std::scoped_lock lock(mutex_);
  events_.emplace_back(event, payload);
  emitted_.notify_all();
}

std::optional<fs::path> TestShell::ask(const Dialog& dialog) {
  const std::scoped_lock lock(mutex_);
  // Recorded first, so a cancelled dialog is listed too.
  dialogs_.push_back(dialog);
  if (choices_.empty()) return std::nullopt;
  const fs::path chosen = dialog.completed(choices_.front());
  choices_.pop_front();
  return chosen;
}

}
