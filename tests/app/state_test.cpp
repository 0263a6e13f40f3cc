/*
 * Tests the state that commands share while the program runs: background jobs, answer streams, the
 * recovery key grant, the auto-lock period and the upgrade of an older vault. Much of it turns on
 * locking and unlocking, as a lock stops streams and clears the grant, and opening a vault reads
 * its settings and starts background work. Time is moved by hand through the fixture's clock.
 */
#include "base/text.h"
#include "db/chunk.h"
#include "db/document.h"
#include "db/embedding.h"
#include "db/setting.h"
#include "support/test_core.h"

namespace quelmor {
namespace {

using namespace std::chrono_literals;

using StateTest = test::CoreTest;

TEST_F(StateTest, AJobRunsOnceAWorkspaceAndIsReplacedOnlyWhenItHasEnded) {
  const auto first = state.start_index_job("a");
  ASSERT_TRUE(first);
  EXPECT_FALSE(state.start_index_job("a"));
  EXPECT_TRUE(state.start_index_job("b"));
  EXPECT_TRUE(state.indexing("a"));

  // Clearing the flag is what ends a job in the eyes of the state. `first` is still held, so the
  // new job can be told from it.
  first->running = false;
  EXPECT_FALSE(state.indexing("a"));
  const auto second = state.start_index_job("a");
  EXPECT_TRUE(second && second != first);
  // Index and folder jobs are kept apart: the index job now running for "a" does not count as its
  // folder job.
  EXPECT_EQ(state.folder_job("a"), nullptr);
  const auto folder = state.start_folder_job("a");
  EXPECT_EQ(state.folder_job("a"), folder);
}

TEST_F(StateTest, AStreamIsStoppedOnlyByItsOwnCancelOrALock) {
  std::stop_source older, newer, other;
  state.register_stream("answer", older);
  // The second registration takes over the name, so the cancel reaches `newer` alone. Copies of a
  // std::stop_source share one state, so a request shows in the test's own objects.
  state.register_stream("answer", newer);
  state.register_stream("other", other);
  state.cancel_stream("answer");
  state.cancel_stream("unknown");
  EXPECT_FALSE(older.stop_requested());
  EXPECT_TRUE(newer.stop_requested());

  state.lock_vault();
  state.lock_vault();
  EXPECT_TRUE(other.stop_requested());
}

TEST_F(StateTest, TheRecoveryKeyGrantServesOnceTheVaultItNames) {
  state.grant_recovery_key("a");
  EXPECT_TRUE(state.take_recovery_key_grant("a"));
  EXPECT_FALSE(state.take_recovery_key_grant("a"));
  state.grant_recovery_key("a");
  EXPECT_FALSE(state.take_recovery_key_grant("b"));
  EXPECT_FALSE(state.take_recovery_key_grant("a")) << "a wrong id uses it up";

  // The vault's real id is both granted and asked for, so the refusal comes from the lock and not
  // from a wrong id.
  state.grant_recovery_key(state.vault_id());
  call("vault_lock");
  unlock();
  EXPECT_FALSE(state.take_recovery_key_grant(state.vault_id())) << "a lock clears it";
}

// Vectors that a vault stored before they named their documents are named in the background once it is
// brought up to date and opens, in steps, and are then cached for the first search.
TEST_F(StateTest, AnOpenedVaultNamesTheDocumentsOfItsEarlierVectors) {
  constexpr int kVectors = 4'500;
  state.with_conn([&](db::Connection& conn) {
    conn.transaction([&] {
      db::document::insert(conn, {.id = "d", .workspace_id = workspace_id});
      for (uint32_t i = 0; i < kVectors; ++i) {
        const std::string id = text::concat("d", i);
        db::chunk::insert(conn, {id, "d", workspace_id, i, std::nullopt, "rent", "rent"});
        db::embedding::insert(conn, workspace_id, id, "m", std::array{1.f, float(i)});
      }
    });
    // Takes the vault back to its earlier form: without the column and with an older version
    // number, opening it has to run the upgrade.
    conn.execute("ALTER TABLE chunk_embedding DROP COLUMN document_id");
    conn.execute("PRAGMA user_version = 20");
  });
  call("vault_lock");
  unlock();
  settle();
  state.with_conn([&](db::Connection& conn) {
    EXPECT_EQ(conn.query("SELECT COUNT(*) FROM chunk_embedding WHERE document_id = 'd'").one<int>(),
              kVectors);
    const auto cached = db::embedding::all_cached(conn, workspace_id, "m");
    ASSERT_EQ(cached->size(), size_t{kVectors});
    EXPECT_EQ(cached->back().document_id, "d");
  });
}

TEST_F(StateTest, AnOpenedVaultBringsItsAutoLockMinutesAndAFullIdlePeriod) {
  // A stored value that is no number gives 15 minutes. The hour that passes is longer than either
  // period, so the unlock itself must set the last activity anew.
  for (auto [stored, minutes] : {std::pair{"30", 30u}, {"abc", 15u}}) {
    state.with_conn([&](db::Connection& conn) { db::setting::set(conn, "auto_lock_minutes", stored); });
    clock.pass(1h);
    unlock();
    EXPECT_EQ(state.auto_lock_minutes, minutes) << stored;
    EXPECT_EQ(state.last_activity(), clock.monotonic());
  }

  // While the vault is locked, with_conn and vault_id throw, but status() just returns no value.
  // The minute lets the check tell new activity from old.
  call("vault_lock");
  clock.pass(1min);
  EXPECT_EQ(ERROR_OF(state.with_conn([](db::Connection&) {})).code, "vault.locked");
  EXPECT_EQ(state.last_activity(), clock.monotonic()) << "a call that finds the vault locked is activity too";
  EXPECT_EQ(ERROR_OF(state.vault_id()).code, "vault.locked");
  EXPECT_EQ(state.status(), std::nullopt);
}

}
}
