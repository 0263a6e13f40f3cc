#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "base/text.h"
#include "platform/process.h"
#include "support/driver.h"
#include "support/expect.h"

namespace quelmor {
namespace {

TEST(Memory, AFreedBufferHoldsNothingOfWhatItHeld) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer keeps its own allocation functions";
#endif
  constexpr size_t kSize = 4000;
  auto* passage = new std::string(kSize, 'Z');
  const char* bytes = passage->data();
  delete passage;
  // As a copy of the memory would show it. The allocator keeps the block, and its first bytes for itself.
  asm volatile("" : : "r"(bytes) : "memory");
  std::string left(kSize - 64, '\0');
  std::memcpy(left.data(), bytes + 64, left.size());
  EXPECT_EQ(left.find('Z'), std::string::npos);
}

TEST(Memory, TheCoreIsNeverDumpedNorReadByOthers) {
  test::Driver driver;
  driver.call("vault_status");
  std::ifstream limits(text::concat("/proc/", driver.pid(), "/limits"));
  std::string line;
  while (std::getline(limits, line) && !line.starts_with("Max core file size")) continue;
  std::istringstream words(line.substr(std::string_view("Max core file size").size()));
  std::string soft, hard;
  words >> soft >> hard;
  EXPECT_EQ(soft, "0");
  EXPECT_EQ(hard, "0");

  const pid_t child = fork();
  if (child == 0) {
    process::keep_memory_private();
    _exit(prctl(PR_GET_DUMPABLE) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "others may attach to it";
}

}
}
