// Looks for a text in the memory of a process, as another process that reads /proc/PID/mem would find it.
//
//   const std::string hidden = test::masked("Ann Lee");
//   EXPECT_FALSE(test::memory_holds(hidden));
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace quelmor::test {

// The text with each byte changed, so that a test may hold it without its own copy being found.
std::string masked(std::string_view text);

// Whether the writable memory of the process (this one when none is named) holds the text that `masked`
// changed. None when this process may not read that memory.
std::optional<bool> memory_holds(const std::string& masked_text, std::optional<pid_t> process = std::nullopt);

}
