// The whole core in this process with a new vault open, spoken to as the page does.
#pragma once

#include "commands/core.h"
#include "support/test_shell.h"
#include "support/test_vault.h"

namespace quelmor::test {

// Also for benchmarks.
class TestCore {
 public:
  TestCore();

  // The command's reply: call("workspace_delete", {{"id", id}, {"confirm_name", "Acme"}}). A raw reply is
  // a string. A failure is thrown; the shell's own errors have the code "shell".
  json::Value call(std::string_view command, const json::Object& args = {});

  // Opens the vault again.
  json::Value unlock();

  // Waits for the answer streams and background jobs.
  void settle() { state.tasks().wait_until_idle(); }

  TempFolder folder;
  const fs::path vault_folder = folder / "test.vault";
  TestShell shell{folder / "data"};
  TestClock clock;
  commands::Core core{shell, {&clock, kCheapCosts}};
  AppState& state = core.state();
  std::string recovery_key;
  std::string workspace_id;  // "Personal"
};

class CoreTest : public testing::Test, public TestCore {};

// Throws the failure of a reply as an AppError.
[[noreturn]] void throw_failure(const json::Value& failure);

}
