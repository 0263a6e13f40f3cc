/*
 * Checks what the database layer promises to the code above it: nested transactions, a full disk,
 * statements run again while in use, strict column reads, and migrations that can be repeated. The
 * connection tests share the fixture's open vault, while the first schema test makes its own keyed
 * database so that it can stop at an early version. The last test reads only the embedded
 * migration text.
 */
#include "base/text.h"
#include "db/schema.h"
#include "db/setting.h"
#include "embedded/db.h"
#include "support/test_vault.h"

namespace quelmor {
namespace {

using ConnectionTest = test::VaultTest;

TEST_F(ConnectionTest, TransactionsNestAndOnlyTheFailedOneIsUndone) {
  const auto set_then_fail = [&](const char* key) {
    conn.transaction([&] {
      db::setting::set(conn, key, "1");
      throw AppError("test", "");
    });
  };
  conn.transaction([&] {
    db::setting::set(conn, "kept", "1");
    // The error is caught inside the outer transaction, which therefore goes on and commits
    // "kept"; only the inner write is undone.
    EXPECT_EQ(ERROR_OF(set_then_fail("inner")).code, "test");
  });
  ERROR_OF(conn.transaction([&] {
    // This inner transaction ends well, but its row still depends on the outer one, which the next
    // line's uncaught error undoes.
    conn.transaction([&] { db::setting::set(conn, "finished inner", "1"); });
    set_then_fail("outer");
  }));

  EXPECT_THAT(conn.query("SELECT key FROM setting WHERE value = '1'").all<std::string>(),
              ElementsAre("kept"));
}

TEST_F(ConnectionTest, AFullDiskStoresNothingOfATransactionWhoseCallerCarriesOn) {
  // SQLite does not lower this limit below the present size, so the file merely cannot grow: small
  // rows may still fit, a million characters cannot.
  conn.execute_script("PRAGMA max_page_count = 1");
  const auto carry_on = [&] {
    db::setting::set(conn, "before", "1");
    // The failure is swallowed here, so carry_on returns normally. The transaction itself must
    // still report it, or the caller would take "before" and "after" for stored.
    best_effort([&] { db::setting::set(conn, "large", std::string(1'000'000, 'x')); });
    db::setting::set(conn, "after", "1");
  };
  EXPECT_EQ(ERROR_OF(conn.transaction(carry_on)).code, "db");
  EXPECT_FALSE(db::setting::get(conn, "before") || db::setting::get(conn, "after"));
  conn.transaction([&] { db::setting::set(conn, "later", "1"); });
}

TEST_F(ConnectionTest, AStatementMayRunAgainInsideItsOwnLoop) {
  constexpr auto kSql = "SELECT key FROM setting WHERE key >= ?1 ORDER BY key";
  std::vector<size_t> remaining;
  // The inner query has the same SQL as the loop's. Were they to share one running statement, the
  // loop would lose its place; instead each of the five keys counts itself and those after it,
  // from 5 down to 1.
  for (auto rows = conn.query(kSql, ""); rows.next();) {
    remaining.push_back(conn.query(kSql, rows.column<std::string>(0)).all<std::string>().size());
  }
  EXPECT_THAT(remaining, ElementsAre(5, 4, 3, 2, 1));
}

TEST_F(ConnectionTest, ColumnsAreReadStrictly) {
  // A default string_view has a null data pointer, which SQLite would bind as NULL if it were
  // passed on unchanged.
  EXPECT_EQ(conn.query("SELECT ?1", std::string_view()).one<std::string>(), "") << "empty is not NULL";
  EXPECT_EQ(ERROR_OF(conn.query("SELECT -1").one<uint32_t>()).code, "db");
  EXPECT_EQ(ERROR_OF(conn.query("SELECT NULL").one<std::string>()).code, "db");
  EXPECT_EQ(ERROR_OF(conn.query("SELECT 'Web_Search'").one<HostedTools>()).code, "db");
}

TEST(Schema, AMigrationThatFailsHalfWayCanRunAgain) {
  const test::TempFolder folder;
  const auto conn = db::schema::open_keyed(folder / "vault.db", Key::random());
  db::schema::migrate(*conn, 3);
  // A table of this name makes a step after the third fail. The version must stay at 3, so that
  // the next run starts from the same place.
  conn->execute("CREATE TABLE entity_form (in_the_way)");
  EXPECT_EQ(ERROR_OF(db::schema::migrate(*conn)).code, "db");
  EXPECT_EQ(conn->query("PRAGMA user_version").one<int>(), 3);

  conn->execute("DROP TABLE entity_form");
  db::schema::migrate(*conn);
  EXPECT_EQ(conn->query("PRAGMA user_version").one<uint32_t>(), db::schema::kCurrentVersion);

  // A newer version's vault is left as it is.
  conn->execute(text::concat("PRAGMA user_version = ", db::schema::kCurrentVersion + 1));
  db::schema::migrate(*conn);
  EXPECT_EQ(conn->query("PRAGMA user_version").one<uint32_t>(), db::schema::kCurrentVersion + 1);
}

// A step begins at its numbered line; a comment that began like one would cut its step in two.
TEST(Schema, TheMigrationsHoldEveryStepOnceAndInOrder) {
  std::vector<std::string> numbers;
  for (std::string_view line : text::lines(embedded::migrations_sql())) {
    // The prefix is eight characters long, so "-- step 12" leaves "12". Any words after the number
    // would stay in it and fail the comparison.
    if (line.starts_with("-- step ")) numbers.emplace_back(line.substr(8));
  }
  std::vector<std::string> expected;
  for (uint32_t step = 1; step <= db::schema::kCurrentVersion; ++step)
    expected.push_back(std::to_string(step));
  EXPECT_EQ(numbers, expected);
}

}
}
