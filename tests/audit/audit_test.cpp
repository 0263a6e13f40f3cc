/*
 * Tests the audit log from a single entry to the finished report: the hash that chains entries,
 * the check that finds where a chain breaks, the paged list, the JSON and PDF exports, and the
 * wording of statuses and failures. Entries are written through audit::write, and some tests then
 * alter the rows by SQL to see what the check and the reader make of them. Ids run on across
 * workspaces while each workspace has a chain of its own, so several tests write to a second
 * workspace to keep the two apart.
 */
#include "audit/audit.h"

#include "audit/wording.h"
#include "base/text.h"
#include "db/provider.h"
#include "platform/process.h"
#include "providers/error.h"
#include "support/test_core.h"

namespace quelmor {
namespace {

class AuditTest : public test::CoreTest {
 protected:
  // An entry that names no workspace goes into the fixture's own. Returns the new id, which later
  // calls need to record an outcome.
  int64_t write(NewAuditEntry entry) {
    if (entry.workspace_id.empty()) entry.workspace_id = workspace_id;
    return state.with_conn([&](db::Connection& conn) { return audit::write(conn, entry).id; });
  }

  // Changes rows directly, past the code that keeps the chain. A transaction begun here stays open
  // for the calls that follow.
  void sql(const std::string& script) {
    state.with_conn([&](db::Connection& conn) { conn.execute_script(script); });
  }

  std::string verify() { return json::dump(call("audit_verify", {{"workspace_id", workspace_id}})); }

  // `range` may hold "from" and "to"; the workspace and the format are added to it. A test that
  // wants a file names its path through shell.will_choose first, or the export counts as
  // cancelled.
  json::Value export_as(const std::string& format, json::Object range = {}) {
    range.insert(range.end(), {{"workspace_id", workspace_id}, {"format", format}});
    return call("audit_export", range);
  }
};

// A fixed digest pins the recipe, as any change in how an entry is written out for hashing would
// break the chains already stored. The payload has an accented letter, a line break and a quote,
// so that their encoding is pinned too.
TEST(AuditHash, IsThePublishedRecipe) {
  AuditEntry entry{{.workspace_id = "w",
                    .model = "m",
                    .region = "eu",
                    .payload_sent = "é\n\"",
                    .replaced = {{{"ORG", 1}}, {"ORG_1"}}},
                   1,
                   "2030-01-02T03:04:05.006Z",
                   "genesis"};
  // Set here although it has no part in the hash: in the next test outcomes are changed and the
  // chain still holds. It must stay out, since it is recorded after the entry has been written.
  entry.outcome = AuditOutcome::Failed;
  EXPECT_EQ(audit::entry_hash(entry), "b515ddba418ffe0700e34e8fe18d5fe3131debc5dda7184658be80b13c49e005");
}

TEST_F(AuditTest, TheCheckNamesTheEntryAtWhichTheChainBreaks) {
  const std::string other(call("workspace_create", {{"name", "Other"}, {"colour", "#000000"}})["id"].text());
  for (int i = 0; i < 4; ++i) {  // ours are 1, 3, 5 and 7
    write({.payload_sent = "question"});
    write({.workspace_id = other});
  }
  // `checked` counts the entries that passed before the break. Altering entry 5 leaves 1 and 3, so
  // 2. Setting the missing reason of entry 1 to an empty text breaks it at once, so absent and
  // empty hash differently. Deleting 3 shows at 5, whose predecessor is now 1. Renumbering 5 as 9
  // gives the order 1, 3, 7, 9, so the break is at 7.
  const std::pair<const char*, const char*> cases[] = {
      {"UPDATE audit SET outcome = 'unheard of', response_hash = 'x'", R"({"ok":true,"checked":4})"},
      {"UPDATE audit SET payload_sent = 'Question' WHERE id = 5", R"({"ok":false,"break_at":5,"checked":2})"},
      {"UPDATE audit SET status_reason = '' WHERE id = 1", R"({"ok":false,"break_at":1,"checked":0})"},
      {"DELETE FROM audit WHERE id = 3", R"({"ok":false,"break_at":5,"checked":1})"},
      {"UPDATE audit SET id = 9 WHERE id = 5", R"({"ok":false,"break_at":7,"checked":2})"},
  };
  for (const auto& [tampering, result] : cases) {
    // Left open so that the check sees the change, then rolled back so that each case starts from
    // the same rows.
    sql(text::concat("BEGIN; ", tampering));
    EXPECT_EQ(verify(), result) << tampering;
    sql("ROLLBACK");
  }
  // Entry 2 exists, but in the other workspace.
  EXPECT_EQ(ERROR_OF(call("audit_get", {{"workspace_id", workspace_id}, {"id", 2}})).code, "audit.not_found");
}

TEST_F(AuditTest, AStoredRowIsReadStrictlyOnlyWhereTheChainDependsOnIt) {
  write({.context = {.chunk_ids = {"a"}}});
  const auto get = [&] { return call("audit_get", {{"workspace_id", workspace_id}, {"id", 1}}); };
  // An empty code means that the row can still be read: an unknown outcome is left out, and a
  // context without its lists gives three empty ones. Elsewhere a wrong shape, a status in the
  // wrong letter case or a repeated key is an error.
  const std::pair<const char*, const char*> cases[] = {
      {"UPDATE audit SET context = '{}', outcome = 'lost'", ""},
      {"UPDATE audit SET replaced = '{}'", "db"},
      {"UPDATE audit SET status = 'Sent'", "db"},
      {"UPDATE audit SET context = '{\"chunk_ids\":[],\"chunk_ids\":[]}'", "db"},
  };
  for (const auto& [damage, code] : cases) {
    sql(text::concat("BEGIN; ", damage));
    if (*code) {
      EXPECT_EQ(ERROR_OF(get()).code, code) << damage;
    } else {
      EXPECT_EQ(json::dump(get()["context"]), R"({"memory_ids":[],"chunk_ids":[],"file_ids":[]})");
      EXPECT_FALSE(get().find("outcome"));
    }
    sql("ROLLBACK");
  }
}

TEST_F(AuditTest, TheListPagesAndSummarisesAndPlacesEachEntryInItsOwnChain) {
  const Replacement replacements[] = {{.token = "PERSON_1"}, {.token = "ORG_2"}, {.token = "PERSON_1"}};
  write({.workspace_id =
             std::string(call("workspace_create", {{"name", "Other"}, {"colour", "#000000"}})["id"].text())});
  write({});
  write({.conversation_id = "c",
         .context = {.chunk_ids = {"a", "b"}, .file_ids = {"d"}},
         .replaced = AuditReplaced::from_replacements(replacements),
         .passed_clear = {"High Court"}});
  write({});
  state.with_conn(
      [&](db::Connection& conn) { audit::record_outcome(conn, workspace_id, 3, "", AuditOutcome::Stopped); });

  // The other workspace has entry 1, this one 2, 3 and 4. The cursor leaves out its own id, so 2
  // with a limit of 1 gives entry 3, the second of its chain and so at place 2. PERSON_1 was
  // replaced twice: it counts twice in the total of 3 but is listed once.
  const auto page = call("audit_list", {{"workspace_id", workspace_id}, {"cursor", 2}, {"limit", 1}});
  EXPECT_THAT(
      json::dump(page),
      EndsWith(R"("status":"sent","outcome":"stopped","replaced_total":3,"tokens":["PERSON_1","ORG_2"],)"
               R"("passed_clear":["High Court"],"excerpts":2,"documents":1,"place":2}],"cursor":3})"));
  EXPECT_EQ(call("audit_list", {{"workspace_id", workspace_id}, {"conversation_id", "c"}}), page);
  // Nothing follows entry 4, so the reply has no cursor to go on from.
  EXPECT_EQ(json::dump(call("audit_list", {{"workspace_id", workspace_id}, {"cursor", 4}})),
            R"({"entries":[]})");
}

TEST_F(AuditTest, TheJsonExportHoldsTheRangeAndJudgesTheWholeChain) {
  // The length is given because the text holds a zero byte, at which a plain literal would end:
  // five single bytes and two characters of three bytes each make 11.
  const std::string payload("\x01\0(\\ 合同", 11);
  for (int i = 0; i < 3; ++i) write({.payload_sent = payload});
  // Dates entries 1, 2 and 3 on 27, 28 and 29 February, in the last millisecond of the day. The
  // range of the 28th must therefore reach to the end of that day, and takes entry 2 alone. The
  // new times also break the chain at entry 1, which the export has to report though that entry is
  // outside the range.
  sql("UPDATE audit SET ts = '2020-02-2' || (id + 6) || 'T23:59:59.999Z'");

  shell.will_choose(folder / "log");
  EXPECT_EQ(export_as("json", {{"from", "2020-02-28"}, {"to", "2020-02-28"}})["entries"], 1);
  const auto file = json::parse(test::read_file(folder / "log.json"));
  EXPECT_EQ(file["format"], "tarnwick-audit-export/1");
  EXPECT_EQ(file["chain"]["break_at"], 1);
  EXPECT_EQ(file["entries"][0]["id"], 2);
  EXPECT_EQ(file["entries"][0]["payload_sent"], payload);
}

TEST_F(AuditTest, AnExportThatCannotBeMadeSaysWhy) {
  EXPECT_EQ(ERROR_OF(export_as("PDF")).code, "audit.format");
  // 2021 has no 29 February. The last two have the ten characters of a date, but not digits and
  // hyphens in their places.
  for (const char* day : {"", "2021-02-29", "2020-2-028", "+020-01-01"}) {
    EXPECT_EQ(ERROR_OF(export_as("pdf", {{"to", day}})).code, "audit.range") << day;
  }
  EXPECT_EQ(json::dump(export_as("pdf")), R"({"entries":0})") << "cancelled";
  // The folder does not exist, so the failure comes only when the file is written.
  shell.will_choose(folder / "missing/log.pdf");
  EXPECT_EQ(ERROR_OF(export_as("pdf")).code, "audit.write");
}

TEST(AuditWording, OneStatusHasOneWordingOnTheScreenAndInTheReport) {
  struct Case {
    AuditStatus status;
    std::optional<AuditOutcome> outcome;
    std::optional<std::string> reason;
    std::string words;
  };
  const Case cases[] = {
      {AuditStatus::Sent, {}, {}, "Sending"},
      {AuditStatus::Sent, AuditOutcome::Completed, {}, "Sent"},
      {AuditStatus::Sent, AuditOutcome::Stopped, {}, "Stopped"},
      {AuditStatus::Sent, AuditOutcome::Failed, "provider.auth", "Failed: the provider rejected the API key"},
      {AuditStatus::Sent, AuditOutcome::Failed, "interrupted",
       "Failed: the program ended before the answer did"},
      {AuditStatus::Sent, AuditOutcome::Failed, "db", "Failed: an error the program calls db"},
      {AuditStatus::Blocked, {}, "Local only.", "Blocked. Local only."},
      {AuditStatus::Policy, {}, "local-only turned off", "Policy loosened"},
  };
  // The reason belongs to the outcome of a sent entry, and to the status of any other. A code
  // without a wording of its own is named as it is, as "db" shows.
  for (const Case& one : cases) {
    AuditEntry entry;
    entry.status = one.status;
    entry.outcome = one.outcome;
    (one.status == AuditStatus::Sent ? entry.outcome_reason : entry.status_reason) = one.reason;
    EXPECT_EQ(audit::status_in_words(entry), one.words);
  }
}

TEST(AuditWording, EveryWayAProviderFailsIsToldAsTheUserWasToldIt) {
  std::set<std::string> codes;
  for (const ProviderFailureWording& wording : provider_failure_wordings()) {
    // Goes from failure to code and back to words, which works only if no two failures share a
    // code; the insert checks that.
    const providers::ProviderError error(wording.failure, "status 418");
    EXPECT_TRUE(codes.insert(error.code).second) << error.code;
    EXPECT_EQ(audit::failure_in_words(error.code), wording.in_words) << error.code;
    EXPECT_THAT(error.message, Not(HasSubstr("{detail}"))) << error.code;
  }
  EXPECT_EQ(providers::ProviderError(ProviderFailure::Unavailable, "503").message,
            "The provider is busy or temporarily down (status 503). Nothing is wrong with your message; try "
            "again in a moment.");
}

TEST_F(AuditTest, ThePdfReportRunsOverPagesAndShowsEveryTextAsWritten) {
  write({});  // in another workspace, so that ids and places differ
  workspace_id =
      call("workspace_create", {{"name", "Café (a/b) \\ 合同"}, {"colour", "#000000"}})["id"].text();
  state.with_conn(
      [](db::Connection& conn) { db::provider::insert(conn, {.id = "p", .name = "Example"}, {}); });
  std::vector<int64_t> sent;
  // Each of the 30 entries has 2 replacements, which gives the 60 in the report. Only the first
  // two get an outcome below, so the third is still shown as "Sending".
  for (int i = 0; i < 30; ++i) {
    sent.push_back(
        write({.provider_id = "p", .model = "a-model", .region = "eu", .replaced = {{{"ORG", 2}}}}));
  }
  state.with_conn([&](db::Connection& conn) {
    audit::record_outcome(conn, workspace_id, sent[0], "", AuditOutcome::Completed);
    audit::record_outcome(conn, workspace_id, sent[1], "", AuditOutcome::Failed, "provider.auth");
  });
  // The provider id has no row, so the report must name it in other words. In a PDF page a bracket
  // ends a text and Tj draws it, so this model name would upset the page if it were not escaped.
  write({.provider_id = "gone",
         .model = ") Tj\x01\n",
         .status = AuditStatus::Blocked,
         .status_reason = "This workspace keeps everything on this computer."});
  write({.status = AuditStatus::Policy, .status_reason = "local-only turned off"});

  shell.will_choose(folder / "log.pdf");
  export_as("pdf");
  EXPECT_THAT(shell.dialogs().at(0).name, StartsWith("Audit log - Café (a-b) - 合同 - 2"));
  EXPECT_EQ(process::run({"qpdf", {"--check", folder / "log.pdf"}}, "")->exit_code, 0);
  const auto printed = process::run({"pdftotext", {"-layout", folder / "log.pdf", "-"}}, "")->output;
  // Joined by single spaces, so that columns and line breaks do not matter. A row's end runs into
  // the next: "2 Sent 2 2026" is two replacements, the status, then place 2 and its date.
  const std::string words = text::join(text::words(printed), " ");
  for (const char* expected :
       {"Audit log: Café (a/b) \\ 合同", "Intact. All 32 entries", "replaced 60",
        "Providers used Example (EU)", "1 2026", "Example a-model EU 2 Sent 2 2026",
        "EU 2 Failed: the provider rejected the API key 3 2026", "EU 2 Sending 4 2026",
        "a removed provider ) Tj", "32 2026", "Workspace settings - - Policy loosened. local-only",
        "Page 2 of 2", "This report quotes no request, only counts"}) {
    EXPECT_THAT(words, HasSubstr(expected));
  }
  // This workspace has ids 2 to 33 at places 1 to 32, so a 33 before the year would be an id
  // printed as a place.
  EXPECT_THAT(words, Not(AnyOf(HasSubstr("33 2026"), HasSubstr("No real names"))));
}

}
}
