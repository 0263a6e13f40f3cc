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
#include "support/stub_provider.h"
#include "support/test_core.h"

namespace quelmor {
namespace {

// A secret is held with each byte changed, so that looking for it does not find the test's own copy.
constexpr char kMask = 0x5a;

std::string masked(std::string_view text) {
  std::string changed(text);
  for (char& c : changed) c ^= kMask;
  return changed;
}

// Whether the writable memory of this process holds the text, as a copy of that memory would show it.
bool memory_holds(const std::string& masked_text) {
  std::ifstream maps("/proc/self/maps");
  std::ifstream memory("/proc/self/mem", std::ios::binary);
  std::string block;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range, rights;
    fields >> range >> rights;
    if (!rights.starts_with("rw")) continue;
    const uint64_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    const uint64_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    for (uint64_t at = start; at < end; at += 1 << 20) {
      block.resize(std::min<uint64_t>(end - at, (1 << 20) + masked_text.size()));
      memory.clear();
      memory.seekg(static_cast<std::streamoff>(at));
      if (!memory.read(block.data(), static_cast<std::streamsize>(block.size()))) continue;
      // Unmasked as it is compared: a buffer unmasked in place would hold the secret itself.
      const auto unmasked_equal = [](char held, char wanted) { return (held ^ kMask) == wanted; };
      if (std::ranges::search(block, masked_text, unmasked_equal)) return true;
    }
  }
  return false;
}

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

TEST(Memory, NothingOfAVaultIsLeftInMemoryOnceItHasLocked) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer keeps its own allocation functions";
#endif
  test::TestCore core;
  test::StubProvider provider;
  std::string hidden_key = masked("sk-");
  const Key random = Key::random();
  for (uint8_t byte : random.expose()) hidden_key += static_cast<char>(('a' + byte % 26) ^ kMask);

  core.call("provider_add", {{"name", "Mine"},
                             {"kind", "openai"},
                             {"base_url", provider.url()},
                             {"region", "EU"},
                             {"terms", "standard"},
                             {"zero_retention", false},
                             {"api_key", masked(hidden_key)}});
  ASSERT_TRUE(memory_holds(hidden_key)) << "the database's pages hold it while the vault is open";
  const std::string hidden_recovery_key =
      masked(core.call("vault_recovery_key_new", {{"passphrase", test::kPassphrase}})["recovery_key"].text());
  core.call("vault_lock");
  EXPECT_FALSE(memory_holds(hidden_key));
  EXPECT_FALSE(memory_holds(hidden_recovery_key)) << "nor of the reply that showed it";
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
