/*
 * Checks that secrets do not stay in memory: a freed buffer is cleared, and a locked vault leaves
 * neither its keys nor document text behind, in this process or in the separate program that
 * test::Driver talks to. A search would also find the test's own copy of what it looks for, so the
 * tests keep such text masked and unmask it only to pass it on. A search before the lock has to
 * succeed, or finding nothing afterwards would prove little.
 */
#include "support/memory.h"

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
#include "support/test_core.h"

namespace quelmor {
namespace {

using test::masked;

// Takes the masked form. value() throws if there is no answer, so a search that could not be made
// is not taken for one that found nothing.
bool memory_holds(const std::string& masked_text) {
  return test::memory_holds(masked_text).value();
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
  // The asm statement above takes the pointer and claims to touch memory, so the compiler cannot
  // drop the writes to the buffer as unused. With the first 64 bytes skipped, 3936 of the 4000 are
  // looked at.
  std::string left(kSize - 64, '\0');
  std::memcpy(left.data(), bytes + 64, left.size());
  EXPECT_EQ(left.find('Z'), std::string::npos);
}

TEST(Memory, NothingOfAVaultIsLeftInMemoryOnceItHasLocked) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer keeps its own allocation functions";
#endif
  test::TestCore core;
  // Masking works character by character and undoes itself, so the key can be built from masked
  // pieces and turned back as a whole in the call below. Its letters come from random bytes, 27
  // giving 'b' for instance, so the whole key stands nowhere in the test's own text.
  std::string hidden_key = masked("sk-");
  const Key random = Key::random();
  for (uint8_t byte : random.expose(SecretAccess::granted()))
    hidden_key += masked(std::string(1, static_cast<char>('a' + byte % 26)));

  // Where nothing listens, so that the key is tried but reaches no server of this process.
  core.call("provider_add", {{"name", "Mine"},
                             {"kind", "openai"},
                             {"base_url", "http://127.0.0.1:9"},
                             {"region", "EU"},
                             {"terms", "standard"},
                             {"zero_retention", false},
                             {"api_key", masked(hidden_key)}});
  ASSERT_TRUE(memory_holds(hidden_key)) << "the database's pages hold it while the vault is open";
  // The reply lives only until the end of this statement, and just the masked form is kept for the
  // search.
  const std::string hidden_recovery_key =
      masked(core.call("vault_recovery_key_new", {{"passphrase", test::kPassphrase}})["recovery_key"].text());
  core.call("vault_lock");
  EXPECT_FALSE(memory_holds(hidden_key));
  EXPECT_FALSE(memory_holds(hidden_recovery_key)) << "nor of the reply that showed it";
}

// As another program of the user read it: a document added and searched, a question previewed about it, the
// dictionary listed. Its commands and replies passed through the program's input and output.
TEST(Memory, NothingOfADocumentIsLeftInTheProgramOnceItHasLocked) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer keeps its own allocation functions";
#endif
  const std::string name = masked("Ottilie Brackenridge"), street = masked("41 Wexcombe Crescent");
  const std::string cited = masked("[2019] EWHC 4817 (Ch)");  // a citation, which detection leaves as written
  test::Driver driver;
  test::TempFolder folder;
  {
    driver.call("vault_create",
                {{"path", (folder / "test.vault").string()}, {"passphrase", test::kPassphrase}});
    const std::string workspace_id(driver.call("workspace_list")[0]["id"].text());
    std::string lease;
    for (int clause = 1; clause <= 20; ++clause) {
      lease += text::concat("Clause ", clause, ": the tenant, ", masked(name), ", of ", masked(street),
                            ", shall keep the premises in repair, as held in ", masked(cited), ".\n\n");
    }
    test::write_file(folder / "lease.txt", lease);
    wipe(lease);
    driver.call("document_add", {{"workspace_id", workspace_id}, {"path", (folder / "lease.txt").string()}});
    // With the file gone, the search and the preview can draw only on what the program has stored.
    fs::remove(folder / "lease.txt");
    driver.call("document_find", {{"workspace_id", workspace_id}, {"query", masked(name)}});
    driver.call(
        "chat_preview",
        {{"conversation_id", driver.call("conversation_create", {{"workspace_id", workspace_id}})["id"]},
         {"text", text::concat("What must ", masked(name), " of ", masked(street), " repair?")}});
    driver.call("dict_list", {{"workspace_id", workspace_id}});
  }
  // Searches the memory of the driven program, not of this one. No value means that it could not
  // be read, which skips the test; false means that the text is not there.
  const auto holds = [&](const std::string& text) { return test::memory_holds(text, driver.pid()); };
  if (!holds(name))
    GTEST_SKIP() << "only a privileged user may read a program's memory that it keeps to itself";
  ASSERT_TRUE(*holds(name) && *holds(street)) << "the vault's pages hold them while it is open";

  driver.call("vault_lock");
  EXPECT_FALSE(*holds(name));
  EXPECT_FALSE(*holds(street));
  EXPECT_FALSE(*holds(cited));
}

TEST(Memory, TheCoreIsNeverDumpedNorReadByOthers) {
  test::Driver driver;
  // A reply shows that the program is up and serving before its limits are read.
  driver.call("vault_status");
  std::ifstream limits(text::concat("/proc/", driver.pid(), "/limits"));
  std::string line;
  while (std::getline(limits, line) && !line.starts_with("Max core file size")) continue;
  // After the label come the soft limit, the hard limit and the unit, so the first two words are
  // the limits. The hard one matters too, because a process may raise its soft limit up to it.
  std::istringstream words(line.substr(std::string_view("Max core file size").size()));
  std::string soft, hard;
  words >> soft >> hard;
  EXPECT_EQ(soft, "0");
  EXPECT_EQ(hard, "0");

  // Tried in a child, so that this process keeps its own setting. The child answers by its exit
  // code, 0 if it is not dumpable, and leaves through _exit so as not to run exit handlers or
  // flush buffers copied from its parent.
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
