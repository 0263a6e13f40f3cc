// The shell and the clock of a core under test.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "app/shell.h"
#include "base/clock.h"

namespace quelmor::test {

class TestShell final : public Shell {
 public:
  explicit TestShell(fs::path data_folder) : data_folder_(std::move(data_folder)) {}

  // The answer of the next dialog. Without one, a dialog is cancelled.
  void will_choose(fs::path path);
  std::vector<Dialog> dialogs() const;

  // The payloads emitted under that name so far.
  std::vector<json::Value> events(std::string_view event) const;
  // Waits for the first payload under that name that passes the test; throws when none comes.
  json::Value wait_for(std::string_view event, const std::function<bool(const json::Value&)>& test) const;

  void emit(std::string_view event, const json::Value& payload) override;
  std::optional<fs::path> ask(const Dialog& dialog) override;
  std::optional<fs::path> find_data_folder() override { return data_folder_; }

 private:
  const fs::path data_folder_;
  mutable std::mutex mutex_;
  mutable std::condition_variable emitted_;
  std::vector<std::pair<std::string, json::Value>> events_;
  std::deque<fs::path> choices_;
  std::vector<Dialog> dialogs_;
};

// Stands still until it is told otherwise.
class TestClock final : public Clock {
 public:
  void pass(std::chrono::milliseconds time) { awake_millis_ += time.count(); }
  void sleep(std::chrono::milliseconds time) { asleep_millis_ += time.count(); }

  Instant monotonic() const override { return Instant(std::chrono::milliseconds(awake_millis_)); }
  WallTime wall() const override {
    return WallTime(std::chrono::milliseconds(awake_millis_ + asleep_millis_));
  }

 private:
  std::atomic<int64_t> awake_millis_ = 0;
  std::atomic<int64_t> asleep_millis_ = 0;
};

}
