// The whole program: with the service that ships, and killed in the middle of its work.
#include "support/driver.h"

#include <random>
#include <thread>

#include "documents/original.h"
#include "fixture.h"
#include "platform/zip.h"
#include "support/sample_pdf.h"

namespace quelmor::test {
namespace {

using ShippedService = CoreTest;

TEST_F(ShippedService, ReadsAPdfAWordFileAndAScanThatAreThenFoundByTheirWords) {
  const zip::Entry word_text{
      "word/document.xml",
      "<document><body><p><r><t>Two leases of Acme Widgets Ltd.</t></r></p></body></document>"};
  const std::array<std::string, 4> cases[] = {
      {"a.pdf", samples::pdf({samples::line(20, 20, "Invoices go to ann@example.com")}), "invoice",
       "Invoices go to [EMAIL_1]"},
      {"b.docx", zip::write({&word_text, 1}).value(), "leasing", "Two leases of [ORG_1]"},
      {"c.pdf", samples::pdf({samples::scanned_page()}), "thornton", "Please pay [PERSON_1] before"},
  };
  for (const auto& [name, content, query, sent] : cases) {
    const json::Value added = call("document_add", {{"workspace_id", workspace_id},
                                                    {"path", write_file(folder / name, content).string()}});
    const json::Value found = call("document_find", {{"workspace_id", workspace_id}, {"query", query}});
    ASSERT_THAT(found.items(), SizeIs(1)) << name;
    EXPECT_EQ(found[0]["document"]["name"], name);
    const auto passages = state.with_conn([&](db::Connection& conn) {
      return db::chunk::list_for_document(conn, workspace_id, added["id"].text());
    });
    EXPECT_THAT(passages.at(0).text_tokenized, StartsWith(sent));
  }
}

class KilledRun : public VaultTest {
 protected:
  static constexpr size_t kFiles = 12;
  static constexpr size_t kPassagesEach = 8;

  void write_files(std::string_view version) {
    for (size_t i = 0; i < kFiles; ++i) {
      write_file(root / text::concat(i, ".txt"),
                 repeated(text::concat(version, i, "@x.com\f"), kPassagesEach));
    }
  }

  // Starts a run, and waits for the first progress that passes the test.
  void run_until(Driver& driver, const std::function<bool(const json::Value&)>& reached) {
    const json::Object args{{"workspace_id", workspace_id}, {"path", root.string()}};
    driver.call("vault_open", {{"path", vault.folder().string()}, {"passphrase", kPassphrase}});
    driver.call("folder_set", args);
    driver.start("folder_check", args);
    driver.read_until([&](const json::Value& line) {
      return line["payload"].find("stopped") || line["payload"]["phase"] == "done" ||
             reached(line["payload"]);
    });
  }

  // At some moment of the third file, going by how long the second took.
  void kill_a_run() {
    Driver driver(program);
    std::vector<Instant> starts;
    run_until(driver, [&](const json::Value& progress) {
      if (progress.find("current")) starts.push_back(Clock::system().monotonic());
      return starts.size() == 3;
    });
    if (starts.size() == 3) {
      std::this_thread::sleep_for((starts[2] - starts[1]) * std::uniform_real_distribution<>()(random));
    }
  }

  const fs::path root = folder / "files";
  const fs::path program = bundle_with_stub_service(folder / "bundle");
  std::random_device random;
};

TEST_F(KilledRun, IsCompletedByTheNextWithEachFileStoredOnceAndWhole) {
  for (const char* version : {"first", "revised"}) {
    write_files(version);
    for (int kills = 0; kills < 3; ++kills) kill_a_run();
    Driver driver(program);
    run_until(driver, [](const json::Value&) { return false; });
    const json::Value status = driver.call("search_status", {{"workspace_id", workspace_id}});
    EXPECT_EQ(status["indexed"], kFiles * kPassagesEach);

    const auto stored = db::document::list(conn, workspace_id);
    EXPECT_THAT(stored, AllOf(SizeIs(kFiles), Each(Field(&Document::chunks, kPassagesEach))));
    for (const Document& document : stored) {
      EXPECT_EQ(chars_of(documents::original_of(vault, workspace_id, document)),
                read_file(root / document.name));
    }
    const auto values = lists::map(db::entity::list(conn, workspace_id), &Entity::canonical_value);
    EXPECT_THAT(lists::without(values, {""}), AllOf(SizeIs(kFiles), Each(StartsWith(version))));
  }
}

}
}
