// The driver is killed while it writes, and the vault must come through.
#include <random>
#include <thread>

#include "base/text.h"
#include "legacy_vault.h"
#include "support/driver.h"

namespace quelmor {
namespace {

using namespace std::chrono_literals;

// A moment picked over a whole command would nearly always fall into the key derivation, so the wait
// starts when the writing does.
void kill_soon_after(test::Driver& driver, const std::function<bool()>& writing_began,
                     std::chrono::microseconds longest) {
  // Shared by the tests and seeded anew in each run, so that runs kill at different moments.
  static std::mt19937 random(std::random_device{}());
  // After a minute without a sign of writing the driver is killed anyway, and the caller's checks
  // judge what is there.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!writing_began() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50us);
  // The remainder is below the longest wait: 500us gives 0 to 499, and 1us always gives 0, a kill
  // at the first sign of writing. A longest wait of zero would divide by zero.
  std::this_thread::sleep_for(std::chrono::microseconds(random() % longest.count()));
  driver.kill();
}

// Leaves the optional empty when opening throws, so that a caller can go on to check the folder.
std::optional<vault::Vault> try_open(const fs::path& folder, std::string_view passphrase) {
  std::optional<vault::Vault> vault;
  best_effort([&] { vault.emplace(vault::open_as(folder, SecretString(passphrase), test::kCheapCosts)); });
  return vault;
}

TEST(Crash, DuringAPassphraseChangeLeavesTheOldOrTheNew) {
  constexpr std::string_view kNew = "a brand new passphrase";
  for (auto longest : {1us, 500us, 3000us}) {
    test::TestVault before;
    const fs::path folder = before.vault.folder();
    // The driver opens the same folder next, so this process lets go of it first.
    before.vault.lock();
    const std::string header = test::read_file(folder / "vault.json");

    test::Driver driver;
    driver.call("vault_open", {{"path", folder.string()}, {"passphrase", test::kPassphrase}});
    driver.start("vault_passphrase_change", {{"current", test::kPassphrase}, {"new", kNew}});
    kill_soon_after(
        driver,
        [&] {
          // The temporary file may come and go between two looks, so a header that differs counts
          // as well.
          return fs::exists(folder / "vault.json.tmp") || test::read_file(folder / "vault.json") != header;
        },
        longest);

    // The header on disk decides which passphrase must work: the old one if its bytes are
    // unchanged, otherwise the new one. A torn header opens with neither and fails the test.
    const auto vault =
        try_open(folder, test::read_file(folder / "vault.json") == header ? test::kPassphrase : kNew);
    ASSERT_TRUE(vault);
    EXPECT_TRUE(db::workspace::get(vault->conn(), before.workspace_id));
  }
}

TEST(Crash, AfterANewRecoveryKeyOneThatTheUserHasSeenStillOpens) {
  for (auto longest : {1us, 100us, 300us, 1000us, 3000us, 10000us}) {
    for (int round = 0; round < 3; ++round) {
      test::TestVault before;
      // Stands for the key the user already has when the driver is asked for another.
      const vault::RecoveryKey seen = before.vault.new_recovery_key();
      const fs::path folder = before.vault.folder();
      before.vault.lock();
      const std::string header = test::read_file(folder / "vault.json");

      test::Driver driver;
      driver.call("vault_open", {{"path", folder.string()}, {"passphrase", test::kPassphrase}});
      const int request = driver.start("vault_recovery_key_new", {{"passphrase", test::kPassphrase}});
      kill_soon_after(
          driver,
          [&] {
            return fs::exists(folder / "vault.json.tmp") || test::read_file(folder / "vault.json") != header;
          },
          longest);
      std::optional<vault::RecoveryKey> shown;
      try {
        // The driver is dead by now, so this finds only an answer sent before the kill.
        const auto reply = driver.read_until([&](const json::Value& line) { return line["id"] == request; });
        shown = vault::RecoveryKey::parse(SecretString(reply["ok"]["recovery_key"].text()));
      } catch (const std::runtime_error&) {
        // Killed before it answered.
      }

      // Resets to the passphrase the vault already has, just to try the key.
      const auto opens = [&](const vault::RecoveryKey& key) {
        return best_effort(
            [&] { vault::reset(folder, key, SecretString(test::kPassphrase), test::kCheapCosts); });
      };
      // Once the old key stops working, the new one must have been shown. A vault that opens only
      // with a key nobody saw fails here.
      EXPECT_TRUE(opens(seen) || (shown && opens(*shown))) << longest.count() << (shown ? " shown" : "");
    }
  }
}

TEST(Crash, DuringACreationLeavesAVaultOrAPlaceForOne) {
  using Microseconds = std::chrono::microseconds;
  const test::TempFolder top;
  int count = 0;
  const auto create_and_kill = [&](const std::function<bool(const fs::path&)>& began, Microseconds longest) {
    // Each try has its own place, new1.vault, new2.vault and so on, free of leftovers from the one
    // before.
    const fs::path place = top / text::concat("new", ++count, ".vault");
    test::Driver driver;
    driver.start("vault_create", {{"path", place.string()}, {"passphrase", test::kPassphrase}});
    kill_soon_after(
        driver, [&] { return began(place); }, longest);

    if (try_open(place, test::kPassphrase)) return;
    // A creation cut short must leave no header, and what it did leave must not stand in the way
    // of a second creation in the same place.
    EXPECT_FALSE(fs::exists(place / "vault.json")) << place;
    EXPECT_NO_THROW(vault::create_for(place, SecretString(test::kPassphrase), test::kCheapCosts)) << place;
  };

  // The folder appears before the key derivation; the database and the header are written after it.
  for (Microseconds longest : std::initializer_list<Microseconds>{1us, 1ms, 100ms, 500ms}) {
    create_and_kill([](const fs::path& place) { return fs::exists(place); }, longest);
  }
  const auto database_grows = [](const fs::path& place) {
    std::error_code missing;
    const auto size = fs::file_size(place / "vault.db", missing);
    // On failure file_size returns the largest number, so the size alone would let a missing file
    // pass as grown.
    return !missing && size > 0;
  };
  for (Microseconds longest : std::initializer_list<Microseconds>{1us, 100us, 300us, 1ms, 3ms, 10ms, 30ms}) {
    for (int round = 0; round < 3; ++round) create_and_kill(database_grows, longest);
  }
}

// The key is made in the last moments of a creation: if the page never got it, the vault offers one.
TEST(Crash, AtTheEndOfACreationAKeyThatWasNeverShownIsOffered) {
  const test::TempFolder top;
  // Counts the rounds in which the answer was lost and the vault still opens; only those test
  // anything.
  int count = 0, unshown = 0;
  for (auto longest : {2ms, 5ms, 10ms}) {
    for (int round = 0; round < 3; ++round) {
      const fs::path place = top / text::concat("new", ++count, ".vault");
      test::Driver driver;
      const int request =
          driver.start("vault_create", {{"path", place.string()}, {"passphrase", test::kPassphrase}});
      kill_soon_after(
          driver, [&] { return fs::exists(place / "vault.json"); }, longest);
      try {
        driver.read_until([&](const json::Value& line) { return line["id"] == request; });
        continue;  // it was shown
      } catch (const std::runtime_error&) {
      }
      // A creation that left no vault to open has no key to offer.
      if (!try_open(place, test::kPassphrase)) continue;
      test::Driver again;
      const auto opened =
          again.call("vault_open", {{"path", place.string()}, {"passphrase", test::kPassphrase}});
      EXPECT_EQ(opened["offer_recovery_key"], true) << longest.count() << " ms";
      ++unshown;
    }
  }
  // Nine answers that all came in time would otherwise pass without a single check.
  EXPECT_GT(unshown, 0) << "no kill fell before the answer";
}

TEST(Crash, DuringAMigrationLeavesAVaultThatOpensWithItsData) {
  constexpr uint32_t kPassages = 3000;
  const test::TempFolder original;
  // Written once and copied for each wait, since a kill may leave a copy half migrated.
  test::write_legacy_vault(original.path(), kPassages);
  for (auto longest : {2ms, 10ms, 20ms, 40ms, 60ms, 80ms, 120ms, 200ms}) {
    const test::TempFolder folder;
    // Without options, fs::copy takes only the files directly in the folder, which is where the
    // legacy header and database lie.
    fs::copy(original.path(), folder.path());
    const auto untouched = fs::last_write_time(folder / "vault.db");

    test::Driver driver;
    driver.start("vault_open", {{"path", folder.path().string()}, {"passphrase", test::kPassphrase}});
    kill_soon_after(
        driver,
        [&] {
          // The journal may be gone again by the next look, so a new write time counts as well.
          return fs::exists(folder / "vault.db-journal") ||
                 fs::last_write_time(folder / "vault.db") != untouched;
        },
        longest);

    const auto vault = try_open(folder.path(), test::kPassphrase);
    ASSERT_TRUE(vault);
    // This opening has to finish what the kill cut short. The legacy passages have an empty
    // text_tokenized, so finding all 3000 by a word shows that none was lost or left unindexed.
    EXPECT_THAT(db::chunk::holding(vault->conn(), "w", "payment"), SizeIs(kPassages));
  }
}

}
}
