/*
 * Drives the workspace and settings commands through call() and checks their replies, their error
 * codes and what the audit list records for each workspace. Tests start from the personal
 * workspace, whose id is workspace_id, and add others with create(). Where a command cannot reach
 * a state, a test goes beneath it: it writes setting rows directly, plants rows and files in the
 * vault, or runs a removal with no time to spend. Locking and unlocking then show what was really
 * stored and what opening a vault finishes.
 */
#include "base/text.h"
#include "db/chunk.h"
#include "db/document.h"
#include "db/setting.h"
#include "support/test_core.h"
#include "vault/blobs.h"
#include "workspaces/workspaces.h"

namespace quelmor {
namespace {

class WorkspaceTest : public test::CoreTest {
 protected:
  // The colour has a leading space and small letters on purpose, so that creating also exercises
  // its clean-up: " #aabbcc" is listed as "#AABBCC". A refused creation surfaces as an error from
  // call(), before any id is read.
  std::string create(const std::string& name, const Policy& policy = {}) {
    return std::string(call("workspace_create",
                            {{"name", name}, {"colour", " #aabbcc"}, {"policy", json::encode(policy)}})["id"]
                           .text());
  }

  std::vector<std::string> audited_reasons(const std::string& id) {
    std::vector<std::string> reasons;
    const auto list = call("audit_list", {{"workspace_id", id}});
    for (const auto& entry : list["entries"].items()) reasons.emplace_back(entry["status_reason"].text());
    return reasons;
  }
};

TEST_F(WorkspaceTest, NamesAndColoursFollowTheirRules) {
  const std::string id = create(" École ");
  const struct {
    std::string id, field, value, code;
  } cases[] = {
      {id, "name", " ", "workspace.name"},
      {id, "name", std::string(81, 'x'), "workspace.name"},
      {id, "name", "personal ", "workspace.name_taken"},
      {id, "name", "ÉCOLE", "no error"},
      {id, "colour", "#12345", "workspace.colour"},
      {id, "colour", "#12345G", "workspace.colour"},
      {workspace_id, "name", "", "workspace.personal"},
      {workspace_id, "name", " Personal ", "no error"},
      {"gone", "name", "x", "workspace.not_found"},
  };
  for (const auto& [target, field, value, code] : cases) {
    EXPECT_EQ(ERROR_OF(call("workspace_update", {{"id", target}, {field, value}})).code, code) << value;
  }
  // After the renaming the stored name is "ÉCOLE", so this refusal shows that names are compared
  // without case for accented letters too.
  EXPECT_EQ(ERROR_OF(create("école")).code, "workspace.name_taken");
  EXPECT_EQ(call("workspace_list")[1]["name"], "ÉCOLE");
  EXPECT_EQ(call("workspace_list")[1]["colour"], "#AABBCC");
}

TEST_F(WorkspaceTest, LooseningAPolicyIsAuditedAndTighteningIsNot) {
  const Policy strict{.allowed_providers = {{"a", "eu"}},
                      .local_only = true,
                      .tier_ceiling = 1,
                      .hosted_tools = HostedTools::None,
                      .always_replace = {"Falcon"},
                      .describe_tokens = false};
  Policy loose{.allowed_providers = {{"a", "us"}, {"b", "eu"}}, .never_replace = {"x", "y"}};
  // The default policy has 12 categories; keeping 10 drops the last two, which the audited reason
  // names as url and misc.
  loose.detection_categories.resize(10);
  const std::string id = create("Acme", strict);

  // The workspace starts strict, so the first update loosens and the second tightens. Both go
  // through the same command, yet exactly one entry is expected: a second reason would fail the
  // match.
  for (const Policy& policy : {loose, strict})
    call("workspace_update", {{"id", id}, {"policy", json::encode(policy)}});

  EXPECT_THAT(audited_reasons(id),
              ElementsAre("local-only turned off; a provider allowed; placeholder descriptions turned on; "
                          "document sharing ceiling raised from 1 to 2; more provider-hosted tools allowed; "
                          "detection turned off for: url, misc; 2 never-replace term(s) added; "
                          "1 always-replace term(s) removed"));
}

TEST_F(WorkspaceTest, LooseningTheSettingsIsAuditedInEveryWorkspace) {
  const std::string other = create("Acme");
  // Terms are trimmed, empty ones dropped and repeats removed without regard to case, the first
  // spelling staying. Four given terms therefore become two, and two is the count that the audit
  // reason gives.
  const auto stored =
      call("settings_set",
           {{"sensitivity", "low"}, {"global_never_replace", json::Array{" Acme ", "acme", "", "ACME Ltd"}}});
  EXPECT_EQ(stored["global_never_replace"], json::parse(R"(["Acme","ACME Ltd"])"));
  // Neither this call nor the next loosens anything, so they must add no reason to the audit lists
  // read below.
  call("settings_set", {{"sensitivity", "high"}, {"theme", "dark"}});
  call("settings_set", {{"last_workspace_id", other}});
  call("vault_lock");
  unlock();
  EXPECT_EQ(call("settings_get")["last_workspace_id"], other) << "where the next opening starts";
  // The sensitivity here is valid and only the minutes are refused. The call must store neither:
  // sensitivity is still High afterwards, and no second lowering is audited.
  EXPECT_EQ(ERROR_OF(call("settings_set", {{"sensitivity", "low"}, {"auto_lock_minutes", 10}})).code,
            "settings.auto_lock");

  EXPECT_EQ(state.sensitivity(), Sensitivity::High);
  for (const std::string& id : {workspace_id, other}) {
    EXPECT_THAT(audited_reasons(id),
                ElementsAre("app settings: detection sensitivity lowered from standard to low; "
                            "2 never-replace term(s) added for every workspace"));
  }
  state.with_conn([](db::Connection& conn) {
    // The workspace's own terms come first and the app-wide ones follow. "ACME Ltd" is in both
    // lists and appears once.
    EXPECT_THAT(settings::effective_policy(conn, {.never_replace = {"ACME Ltd"}}).never_replace,
                ElementsAre("ACME Ltd", "Acme"));
    // These values are written past the command's checks, as a damaged row might hold them. A
    // number with a plus sign still reads, while a negative one or a word gives the default of 15
    // minutes.
    for (auto [text, minutes] : {std::pair{"+30", 30u}, {"-5", 15u}, {"abc", 15u}}) {
      db::setting::set(conn, "auto_lock_minutes", text);
      EXPECT_EQ(settings::get(conn).auto_lock_minutes, minutes);
    }
    EXPECT_EQ(settings::get(conn).theme, settings::Theme::Dark);
    db::setting::set(conn, "theme", "neon");
    // Stored words must match exactly: "Ink" gives the default palette although "ink" is a valid
    // choice.
    db::setting::set(conn, "palette", "Ink");
    EXPECT_EQ(settings::get(conn).theme, settings::Theme::System) << "a word that names no choice";
    EXPECT_EQ(settings::get(conn).palette, settings::Palette::Quelmor);
  });
  EXPECT_EQ(ERROR_OF(call("settings_set", {{"palette", "neon"}})).message, "That palette does not exist.");
  EXPECT_EQ(call("settings_set", {{"palette", "ink"}})["palette"], "ink");
}

TEST_F(WorkspaceTest, DeletingTakesItsRowsAndFilesAndATidyingThatFailsFailsNothing) {
  const std::string id = create("Acme");
  state.with_vault([&](vault::Vault& vault) {
    vault::blobs::put(vault.folder(), vault.blob_key(), id, bytes_of("file"));
    db::document::insert(vault.conn(), {.id = "d", .workspace_id = id});
    db::chunk::insert(vault.conn(), {"c", "d", id, 0, std::nullopt, "secret"});
  });
  const auto remove = [&](const std::string& target, const char* name) {
    return ERROR_OF(call("workspace_delete", {{"id", target}, {"confirm_name", name}})).code;
  };
  EXPECT_EQ(remove(workspace_id, "Personal"), "workspace.undeletable");
  // The confirmation is trimmed but keeps its case: "acme" is refused for "Acme", and " Acme " is
  // accepted below.
  EXPECT_EQ(remove(id, "acme"), "workspace.confirm");
  {
    // Nor can space be given back while a query is under way, which fails nothing.
    auto under_way =
        state.with_conn([](db::Connection& conn) { return conn.query("SELECT key FROM setting"); });
    // One step starts the read, and the query then stays open until the block ends, beyond the
    // removal.
    under_way.next();
    EXPECT_EQ(remove(id, " Acme "), "no error");
  }

  EXPECT_TRUE(fs::is_empty(vault_folder / "blobs"));
  // The count is read as a bool, so false means that no passage text is left in the full-text
  // index.
  EXPECT_FALSE(state.with_conn(
      [](db::Connection& conn) { return conn.query("SELECT COUNT(*) FROM chunk_fts").one<bool>(); }));
  EXPECT_EQ(remove(create("Other"), "Other"), "no error");
  EXPECT_THAT(call("workspace_list").items(), SizeIs(1));
}

// A workspace without passages may still hold many rows: they too go a step at a time, and what a stop
// leaves goes at the next open.
TEST_F(WorkspaceTest, ItsOtherRowsGoInStepsThatTheNextOpenFinishes) {
  using namespace std::chrono_literals;
  const std::string id = create("Acme");
  const auto rows = [&] {
    return state.with_conn([&](db::Connection& conn) {
      // Only the workspace count is limited to this id; the other three take in every workspace.
      // The total of 402 is 200 entities, 200 messages, one conversation and the workspace's own
      // row.
      constexpr auto kSql = R"(SELECT (SELECT COUNT(*) FROM entity) + (SELECT COUNT(*) FROM conversation) +
                               (SELECT COUNT(*) FROM message) + (SELECT COUNT(*) FROM workspace WHERE id = ?1))";
      return conn.query(kSql, id).one<size_t>();
    });
  };
  state.with_conn([&](db::Connection& conn) {
    conn.execute(
        "INSERT INTO conversation (id, workspace_id, title, created_at, updated_at) VALUES "
        "('c', ?1, 't', 'now', 'now')",
        id);
    for (int i = 0; i < 200; ++i) {
      conn.execute(
          "INSERT INTO entity (id, workspace_id, type, n, token, canonical_value, created_at) "
          "VALUES (?1, ?2, 'PERSON', ?3, ?1, 'v', 'now')",
          text::concat("e", i), id, i);
      conn.execute(
          "INSERT INTO message (id, conversation_id, workspace_id, role, content_real, created_at) "
          "VALUES (?1, 'c', ?2, 'user', 'hi', 'now')",
          text::concat("m", i), id);
    }
  });
  ASSERT_EQ(rows(), 402);
  // With no time to spend, both calls must return false, for work left over, and still get
  // something done. The workspace has already gone from the list while some of its rows remain.
  state.with_vault([&](const vault::Vault& vault) {
    EXPECT_FALSE(workspaces::begin_removal(vault, id, "Acme", StepBudget(0ms)));
    EXPECT_FALSE(workspaces::remove_some(vault, id, StepBudget(0ms)));
  });
  EXPECT_THAT(rows(), AllOf(testing::Lt(402), testing::Gt(0)));
  EXPECT_THAT(call("workspace_list").items(), SizeIs(1));

  unlock();
  settle();
  EXPECT_EQ(rows(), 0);
}

}
}
