// quelmor-driver as a child process: for what needs a process of its own to kill, or to measure.
#pragma once

#include <sys/types.h>

#include <functional>

#include "base/json_value.h"
#include "support/temp_folder.h"

namespace quelmor::test {

class Driver {
 public:
  // Its home and data folders are temporary ones; the rest of the environment is this process's.
  // It is the one that was built, unless another is named.
  explicit Driver(std::string program = files::resources_folder()->parent_path() / "bin/quelmor-driver");
  ~Driver() { kill(); }

  // Sends a command and waits for its reply; a failure is thrown as in TestCore.
  json::Value call(std::string_view command, const json::Object& args = {});
  // Sends one without waiting, and returns its id.
  int start(std::string_view command, const json::Object& args = {});

  void send_line(std::string_view line);
  // Skips lines until one passes the test; throws when the output ends first.
  json::Value read_until(const std::function<bool(const json::Value&)>& test);

  // As a crash would.
  void kill();
  // Ends its input and returns its exit status.
  int finish();

  std::string standard_error() const { return read_file(home_ / "stderr"); }
  // A figure of its /proc status, such as "VmRSS" or "VmHWM".
  double megabytes(std::string_view figure) const;
  pid_t pid() const { return pid_; }

 private:
  TempFolder home_;
  files::Descriptor socket_;
  pid_t pid_ = 0;
  int last_id_ = 0;
  std::string unread_;
};

}
