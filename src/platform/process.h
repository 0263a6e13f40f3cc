// Other programs, started from an argument vector and never through a shell. Every child is
// reaped, and inherits no file of the application but the three standard streams.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quelmor::process {

struct Command {
  std::filesystem::path program;  // a bare name is looked up in PATH
  std::vector<std::string> args = {};
  std::filesystem::path folder = {};  // the working folder; empty for the application's
  // Changes to the application's environment; no value removes the variable.
  std::map<std::string, std::optional<std::string>> env = {};
};

struct Outcome {
  std::optional<int> exit_code;  // nothing when a signal ended the program
  std::string output;
};

// A program that ends with this object, and with the application however that ends.
class Child {
 public:
  // Null when the program cannot be started. It shares the application's standard streams.
  static std::unique_ptr<Child> start(const Command& command);

  // Kills the program and waits for it.
  ~Child();

  pid_t pid() const { return pid_; }

  // Does not wait. Safe on any thread.
  bool running() const;

 private:
  Child() = default;

  pid_t pid_ = -1;
  std::jthread parent_thread_;
};

// For the program's start: its memory, which holds keys and documents, is never written to a core file,
// and no other process of the user may read it or attach to it. Children do not inherit this.
void keep_memory_private();

// Runs a program to its end with `input` as its standard input, which passes through memory only.
// Its standard error is discarded. Gives nothing when it cannot be started.
std::optional<Outcome> run(const Command& command, std::string_view input);

// Starts a program that is not waited for and may outlive the application, such as a viewer.
// False when it cannot be started.
bool launch(const Command& command);

}
