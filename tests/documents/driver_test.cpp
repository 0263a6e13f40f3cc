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
      EXPECT_EQ(
          chars_of(documents::original_of(vault, workspace_id, document).expose(SecretAccess::granted())),
          read_file(root / document.name));
    }
    const auto values = lists::map(db::entity::list(conn, workspace_id), &Entity::canonical_value);
    EXPECT_THAT(lists::without(values, {""}), AllOf(SizeIs(kFiles), Each(StartsWith(version))));
  }
}

// A large document whose delete is killed. The delete had made it seen nowhere, or never took effect.
class KilledDelete : public VaultTest {
 protected:
  static constexpr size_t kPassages = 50'000;
  static constexpr size_t kNames = 6'600;

  // As storing would leave it, with a name in each passage, quicker.
  void store_the_lease() {
    conn.execute_script(
        text::concat(R"(
        INSERT INTO document (id, workspace_id, name, mime, size, blob_id, created_at)
          VALUES ('kept', ')",
                     workspace_id, R"(', 'kept.txt', 'text/plain', 10, '', '2026-01-01T00:00:00.000Z'),
                 ('lease', ')",
                     workspace_id, R"(', 'lease.txt', 'text/plain', 10, '', '2026-01-01T00:00:01.000Z');
        INSERT INTO chunk (id, document_id, workspace_id, ordinal, text_real, text_tokenized)
          VALUES ('kept-0', 'kept', ')",
                     workspace_id, R"(', 0, 'kept words', 'kept words');
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )",
                     kNames, R"()
        INSERT INTO entity (id, workspace_id, type, n, token, canonical_value, created_at)
          SELECT 'address-' || i, ')",
                     workspace_id, R"(', 'ADDRESS', i, 'ADDR_' || i, i || ' Elm Row',
                 '2026-01-01T00:00:00.000Z' FROM n;
        INSERT INTO entity_alias (entity_id, workspace_id, value, value_key, source)
          SELECT id, workspace_id, canonical_value, lower(canonical_value), 'detected' FROM entity;
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < )",
                     kPassages, R"()
        INSERT INTO chunk (id, document_id, workspace_id, ordinal, text_real, text_tokenized)
          SELECT 'lease-' || i, 'lease', ')",
                     workspace_id, R"(', i,
                 'Clause ' || i || ': the qwzvjxkplt tenant at ' || (i % )",
                     kNames, R"( + 1) || ' Elm Row shall keep the premises in repair.',
                 'Clause ' || i || ': the qwzvjxkplt tenant at [ADDR_' || (i % )",
                     kNames, R"( + 1) || '] shall keep the premises in repair.'
            FROM n;)"));
  }

  size_t passages_of(std::string_view document_id) {
    return conn.query("SELECT COUNT(*) FROM chunk WHERE document_id = ?1", document_id).one<size_t>();
  }
  bool pending() {
    return conn.query("SELECT EXISTS (SELECT 1 FROM document WHERE pending <> 0)").one<bool>();
  }

  // Whether any page of a full-text index, or its list of terms, holds the bytes.
  bool index_holds(std::string_view word) {
    const auto indexes = conn.query(
                                 "SELECT substr(name, 1, length(name) - 5) FROM sqlite_schema WHERE name "
                                 "LIKE 'chunk_fts%_data'")
                             .all<std::string>();
    for (const std::string& index : indexes) {
      for (auto pages = conn.query(
               text::concat("SELECT block FROM ", index, "_data UNION ALL SELECT term FROM ", index, "_idx"));
           pages.next();) {
        if (text::contains(chars_of(pages.column<ByteView>(0)), word)) return true;
      }
    }
    return false;
  }

  const fs::path program = bundle_with_stub_service(folder / "bundle");
  const json::Object open_args{{"path", vault.folder().string()}, {"passphrase", kPassphrase}};
};

// Killed early in its course and late: as soon as the delete has taken effect, and a second later, however
// fast this computer is. Once the next open has replied, the words of a delete that took effect are in no
// page of the index, and its passages are gone; what else the vault holds stays.
TEST_F(KilledDelete, IsFinishedBeforeTheNextOpenReplies) {
  using namespace std::chrono_literals;
  size_t cut_short = 0;
  for (const auto after : {0ms, 1000ms}) {
    store_the_lease();
    {
      Driver driver(program);
      driver.call("vault_open", open_args);
      driver.start("document_delete", {{"workspace_id", workspace_id}, {"id", "lease"}});
      const auto deadline = std::chrono::steady_clock::now() + 60s;
      while (!pending() && passages_of("lease") > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
      }
      std::this_thread::sleep_for(after);
    }
    if (pending()) ++cut_short;
    const bool took_effect = pending() || passages_of("lease") == 0;

    Driver driver(program);
    driver.call("vault_open", open_args);
    const auto listed = driver.call("document_list", {{"workspace_id", workspace_id}});
    EXPECT_EQ(listed.items().size(), took_effect ? 1 : 2);
    if (took_effect) {
      EXPECT_EQ(passages_of("lease"), 0);
      EXPECT_FALSE(index_holds("qwzvjxkplt"));
    }
    EXPECT_EQ(passages_of("kept"), 1);
    EXPECT_THAT(driver.call("document_find", {{"workspace_id", workspace_id}, {"query", "kept"}}).items(),
                SizeIs(1));
    if (!took_effect) driver.call("document_delete", {{"workspace_id", workspace_id}, {"id", "lease"}});
    driver.call("document_delete", {{"workspace_id", workspace_id}, {"id", "kept"}});
    conn.execute_script("DELETE FROM entity");
  }
  EXPECT_GE(cut_short, 1) << "every kill came before the delete took effect, or after it had finished";
}

}
}
