// A workspace's folder: the scan, the runs, and opening its files.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "documents/original.h"
#include "fixture.h"
#include "folder/scan.h"

namespace quelmor::test {
namespace {

using namespace std::chrono_literals;

class Folder : public DocumentsTest {
 protected:
  Folder() {
    fs::create_directory(root);
    ask("folder_set", {{"path", root.string()}});
  }

  // Each writing is later than the last by enough to be noticed.
  fs::path put(const fs::path& name, std::string_view content) {
    const fs::path path = write_file(root / name, content);
    fs::last_write_time(path, fs::last_write_time(path) + (later_ += 2s));
    return path;
  }

  // The last progress of a whole run.
  json::Value check() {
    EXPECT_EQ(ask("folder_check")["started"], true);
    settle();
    return shell.events("folder-progress").back();
  }

  static std::string outcome(const json::Value& progress) {
    return text::concat(progress.find("stopped") ? progress["stopped"].text() : progress["phase"].text(),
                        " +", json::dump(progress["added"]), " ~", json::dump(progress["updated"]), " =",
                        json::dump(progress["unchanged"]));
  }

  std::string newest() { return std::string(ask("document_list")[0]["id"].text()); }

  const fs::path root = folder / "files";

 private:
  std::chrono::seconds later_{};
};

TEST_F(Folder, TheScanListsOnlyWhatCanBeADocument) {
  const std::string deep = repeated("d/", 32);
  for (const char* name :
       {"a/x.pdf", "a.pdf", "REPORT.PDF", "Node_Modules/y.md", "bad\xFE.txt", "bad\xFF.txt", "txt", "notes.",
        "photo.gif", ".git/z.txt", "~$draft.docx", "Tools.app/z.txt", "node_modules/z.txt"}) {
    put(name, "x");
  }
  put(deep + "in.txt", "x");
  put(deep + "d/out.txt", "x");
  put("empty.txt", "");
  fs::resize_file(put("full.csv", ""), documents::kLargestFile);
  fs::resize_file(put("over.csv", ""), documents::kLargestFile + 1);
  fs::create_symlink("a.pdf", root / "link.pdf");
  fs::create_symlink(".", root / "loop");
  ASSERT_EQ(mkfifo((root / "pipe.txt").c_str(), 0600), 0);

  const auto scan = folder::scan(root);
  EXPECT_THAT(lists::map(scan.files, &folder::FolderFile::rel_path),
              ElementsAre("Node_Modules/y.md", "REPORT.PDF", "a.pdf", "a/x.pdf", "bad\uFFFD.txt",
                          deep + "in.txt", "full.csv"));
  EXPECT_EQ(json::write(scan.skipped),
            "[{\"name\":\"bad\uFFFD.txt\",\"reason\":\"named like another file\"},"
            R"({"name":"over.csv","reason":"larger than 50 MB"}])");
}

TEST_F(Folder, TheScanStopsAtTwentyThousandFiles) {
  const fs::path first = put("10000.txt", "x");
  for (int n = 10'001; n <= 30'000; ++n) fs::create_hard_link(first, root / text::concat(n, ".txt"));
  const auto scan = folder::scan(root);
  EXPECT_EQ(json::write(scan.skipped), R"([{"name":"30000.txt","reason":"past the first 20000 files"}])");
  EXPECT_FALSE(scan.rules_out("30000.txt"));
}

TEST_F(Folder, ARunTellsEachStepAndNamesTheFilesThatFail) {
  put("a.txt", "one\ftwo");
  put("b.pdf", "x");
  put("sub/c\xFF.txt", "three");
  put("vanishing.txt", "x");
  service.refuses("b.pdf", {"unreadable", "It is damaged."});
  service.before("/extract", [&] { fs::remove(root / "vanishing.txt"); });

  const json::Value last = check();
  const auto steps = lists::map(shell.events("folder-progress"), [](const json::Value& step) {
    return text::concat(step["phase"].text(), ' ', json::dump(step["done"]), '/', json::dump(step["total"]),
                        step["current"].text());
  });
  EXPECT_THAT(steps, ElementsAre("scanning 0/0", "reading 0/4", "reading 0/4a.txt", "reading 1/4b.pdf",
                                 "reading 2/4c\uFFFD.txt", "reading 3/4vanishing.txt", "indexing 0/3",
                                 "indexing 3/3", "done 3/3"));
  EXPECT_EQ(json::dump(last["failed"]),
            R"([{"name":"b.pdf","reason":"It is damaged."},)"
            R"({"name":"vanishing.txt","reason":"The file could not be opened."}])");
  EXPECT_EQ(ask("folder_status"), last);
  EXPECT_TRUE(ask("folder_get").find("checked_at"));
  EXPECT_EQ(ask("document_find", {{"query", "sub"}})[0]["name_match"], true);
  EXPECT_EQ(outcome(check()), "done +0 ~0 =2");
}

TEST_F(Folder, OnlyChangedContentIsReadAgainAndItsNamesKeepTheirPlaceholders) {
  put("a.txt", "stays@x.com goes@x.com");
  EXPECT_EQ(outcome(check()), "done +1 ~0 =0");

  put("a.txt", "stays@x.com goes@x.com");
  EXPECT_EQ(outcome(check()), "done +0 ~0 =1");
  EXPECT_EQ(check()["total"], 0);
  EXPECT_THAT(service.requests("/extract"), SizeIs(1));

  put("a.txt", "come@x.com stays@x.com");
  EXPECT_EQ(outcome(check()), "done +0 ~1 =0");
  EXPECT_THAT(tokenized(newest()), ElementsAre("[EMAIL_3] [EMAIL_1]"));
  EXPECT_THAT(dictionary(), ElementsAre("stays@x.com", "come@x.com"));

  const std::string id = newest();
  put("a.txt", "never@x.com");
  break_storage("INSERT ON chunk");
  EXPECT_THAT(check()["failed"].items(), SizeIs(1));
  EXPECT_THAT(texts_of(ask("document_list"), "id"), ElementsAre(id));
  EXPECT_EQ(blobs(), 1);
}

// Each document's passages go into the index in a transaction of their own, each a piece of it, which the
// index merges only now and then. A run leaves it in one piece, finding what it found.
TEST_F(Folder, ARunLeavesTheIndexInOnePieceFindingWhatItFound) {
  const auto in_pieces = [&] {
    return stored([](db::Connection& conn, auto&&...) { return db::chunk::index_in_pieces(conn); });
  };
  const auto found = [&] {
    return lists::map(ask("document_find", {{"query", "clause agreed"}}).items(), [](const json::Value& hit) {
      return text::concat(hit["document"]["name"].text(), " ", json::dump(hit["score"]));
    });
  };
  // As a large workspace's index is, in few passages: a piece a few of them, merged only when asked.
  state.with_conn([&](db::Connection& conn) {
    conn.execute("INSERT INTO chunk_fts (chunk_fts, rank) VALUES ('automerge', 0)");
    conn.execute("INSERT INTO chunk_fts (chunk_fts, rank) VALUES ('hashsize', 64)");
  });
  for (int i = 0; i < 20; ++i) {
    const std::string content = repeated(text::concat("The clause ", i, " is agreed.\f"), i % 3 + 1);
    ask("document_add", {{"path", write_file(folder / text::concat("added", i, ".txt"), content).string()}});
  }
  ASSERT_TRUE(in_pieces());
  const auto before = found();
  ASSERT_THAT(before, SizeIs(20));

  EXPECT_EQ(outcome(check()), "done +0 ~0 =0");
  EXPECT_FALSE(in_pieces());
  EXPECT_FALSE(stored([](db::Connection& conn, auto&&...) { return db::chunk::index_owes_merge(conn); }));
  EXPECT_EQ(found(), before);
}

TEST_F(Folder, AFileRewrittenWithinItsSecondIsReadAgain) {
  const fs::path file = write_file(root / "a.txt", "one@x.com");
  const auto second = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(file));
  fs::last_write_time(file, second + 100ms);
  check();
  write_file(file, "two@x.com");
  fs::last_write_time(file, second + 900ms);
  EXPECT_EQ(outcome(check()), "done +0 ~1 =0");
  EXPECT_THAT(dictionary(), Contains("two@x.com"));

  // A time that an older version stored to the second alone is learnt again without reading anew.
  state.with_conn(
      [](db::Connection& conn) { conn.execute("UPDATE document SET source_modified_ns = NULL"); });
  EXPECT_EQ(outcome(check()), "done +0 ~0 =1");
  EXPECT_EQ(outcome(check()), "done +0 ~0 =1");
  EXPECT_THAT(service.requests("/extract"), SizeIs(2));
}

TEST_F(Folder, WhatAnOlderReaderReadPoorlyIsReadAgain) {
  put("a.pdf", "one");
  put("b.txt", "two");
  check();
  state.with_conn([](db::Connection& conn) { conn.execute("UPDATE document SET reader = 1"); });
  EXPECT_EQ(outcome(check()), "done +0 ~1 =1");
  EXPECT_EQ(outcome(check()), "done +0 ~0 =2");
}

TEST_F(Folder, OnlyAFileThatIsReallyAbsentIsMissing) {
  for (const char* name : {"emptied.txt", "gone.txt", "grown.txt", "shut/in.txt", "was/in.txt"})
    put(name, "x");
  check();
  put("emptied.txt", "");
  fs::remove(root / "gone.txt");
  fs::remove_all(root / "was");
  fs::resize_file(root / "grown.txt", documents::kLargestFile + 1);
  fs::permissions(root / "shut", fs::perms::none);
  EXPECT_THAT(texts_of(check()["missing"], "path"), ElementsAre("gone.txt", "was/in.txt"));
  EXPECT_THAT(names(), SizeIs(5));
  fs::permissions(root / "shut", fs::perms::owner_all);
}

TEST_F(Folder, ARootThatCannotBeListedStopsTheRun) {
  fs::remove(root);
  EXPECT_EQ(check()["stopped"], "The workspace's folder cannot be found. Is the drive connected?");
  if (geteuid() == 0) GTEST_SKIP() << "no permission binds the superuser";

  fs::create_directory(root);
  for (const auto permissions : {fs::perms::owner_read, fs::perms::owner_exec}) {
    fs::permissions(root, permissions);
    EXPECT_EQ(check()["stopped"], "The folder could not be read.");
  }
  fs::permissions(root, fs::perms::owner_all);
}

TEST_F(Folder, ACancelEndsTheRunAfterItsFileAndNoRunIsActivity) {
  put("a.txt", "one");
  put("b.txt", "two");
  Instant last_command;
  service.before("/extract", [&] {
    EXPECT_EQ(ask("folder_check")["started"], false);
    EXPECT_EQ(ask("search_index")["started"], false);
    ask("folder_cancel");
    last_command = state.last_activity();
    clock.pass(1s);
  });
  EXPECT_EQ(outcome(check()), "cancelled +1 ~0 =0");
  EXPECT_EQ(state.last_activity(), last_command);
  EXPECT_FALSE(ask("folder_get").find("checked_at"));
}

TEST_F(Folder, ARunStopsAtALockAndNeverCarriesOnInAnotherVault) {
  put("a.txt", "one");
  service.before("/detect", [&] { call("vault_lock"); });
  EXPECT_EQ(outcome(check()), "locked +0 ~0 =0");
  EXPECT_EQ(blobs(), 0);

  fs::copy(vault_folder, folder / "copy.vault", fs::copy_options::recursive);
  unlock();
  service.before("/detect", [&] {
    call("vault_open", {{"path", (folder / "copy.vault").string()}, {"passphrase", kPassphrase}});
  });
  EXPECT_EQ(outcome(check()), "locked +0 ~0 =0");
  EXPECT_THAT(names(), IsEmpty());
}

TEST_F(Folder, AVaultThatCannotBeWrittenIsNotCalledLocked) {
  put("a.txt", "one");
  write_file(vault_folder / "blobs" / workspace_id, "in the way");
  EXPECT_EQ(check()["stopped"], "The vault location could not be accessed.");
}

TEST_F(Folder, TheLinkIsSetOnlyToAFolder) {
  EXPECT_EQ(ERROR_OF(ask("folder_set", {{"path", put("a.txt", "x").string()}})).code, "folder.missing");
  EXPECT_EQ(ask("folder_set", {{"path", " " + root.string() + " "}})["path"], root.string());
  EXPECT_TRUE(ask("folder_set", {{"path", " "}}).is_null());
  EXPECT_EQ(ERROR_OF(ask("folder_check")).code, "folder.none");
}

TEST_F(Folder, WithoutACopyTheOriginalIsTheFileInsideTheFolder) {
  ask("folder_set", {{"path", root.string()}, {"keep_copies", false}});
  put("a.pdf", "one");
  check();
  const json::Object document{{"id", newest()}};
  put("a.pdf", "two");
  EXPECT_EQ(ask("document_original", document), "two");
  EXPECT_EQ(blobs(), 0);

  fs::remove(root / "a.pdf");
  fs::create_symlink(write_file(folder / "files-outside/a.pdf", "secret"), root / "a.pdf");
  for (const char* command : {"document_original", "document_reindex", "document_open"}) {
    EXPECT_EQ(ERROR_OF(ask(command, document)).code, "document.source_missing");
  }
  ask("document_delete", document);
  EXPECT_TRUE(fs::exists(root / "a.pdf"));
}

TEST_F(Folder, AFileWhoseNameIsNotUtf8IsFoundAgainWithoutACopy) {
  ask("folder_set", {{"path", root.string()}, {"keep_copies", false}});
  fs::create_directory(root / "Gr\xFC\xDF");
  put("Gr\xFC\xDF/Ber\xFC"
      "cht.pdf",
      "one");
  put("Gr\xFC\xDF/Ber\xFC"
      "cht.txt",
      "another file, named alike but for its kind");
  check();
  const auto listed = names();
  const auto pdf = std::ranges::find(listed,
                                     "Ber\uFFFD"
                                     "cht.pdf");
  ASSERT_NE(pdf, listed.end());
  const std::string id(ask("document_list")[pdf - listed.begin()]["id"].text());
  const json::Object document{{"id", id}};

  put("Gr\xFC\xDF/Ber\xFC"
      "cht.pdf",
      "two");
  EXPECT_EQ(ask("document_original", document), "two");
  EXPECT_EQ(ask("document_reindex", document)["document"]["id"], id);

  // Two names that read alike name neither file.
  put("Gr\xFC\xDF/Ber\xFD"
      "cht.pdf",
      "three");
  EXPECT_EQ(ERROR_OF(ask("document_original", document)).code, "document.source_missing");
}

TEST_F(Folder, AFileIsHandedToTheDesktopAsOneArgument) {
  const std::string file = fs::canonical(put("-a, $(b).txt", "x"));
  check();
  const ScopedVariable path("PATH", folder / "bin");
  const auto open = [&](bool reveal) { ask("document_open", {{"id", newest()}, {"reveal", reveal}}); };
  const auto install = [&](const char* name, const std::string& script) {
    fs::permissions(write_file(folder / "bin" / name, "#!/bin/sh\n" + script), fs::perms::owner_all);
  };
  EXPECT_EQ(ERROR_OF(open(false)).code, "document.open_failed");

  // Reading the pipe waits for the program, which the command does not.
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const auto opened = [&] {
    std::string line;
    std::getline(std::ifstream(pipe), line);
    return line;
  };
  install("xdg-open", "echo \"$# $1\" >" + pipe);
  open(false);
  EXPECT_EQ(opened(), "1 " + file);
  install("dbus-send", "exit 1");
  open(true);
  EXPECT_EQ(opened(), "1 " + fs::canonical(root).string());

  install("dbus-send", "echo \"$@\" >" + (folder / "asked").string());
  open(true);
  EXPECT_THAT(read_file(folder / "asked"), EndsWith("/files/%2da%2c%20%24%28b%29.txt string:\n"));
}

TEST_F(Folder, PickersNeedNoVaultAndTellACancelFromAChoice) {
  call("vault_lock");
  shell.will_choose(folder / "in/Lease\xff.pdf");
  EXPECT_EQ(json::dump(call("document_pick")),
            json::dump(json::Object{{"path", (folder / "in/Lease\uFFFD.pdf").string()}}));
  EXPECT_EQ(json::dump(call("folder_pick")), "{}");

  const auto dialogs = shell.dialogs();
  ASSERT_THAT(dialogs, SizeIs(2));
  EXPECT_EQ(dialogs[0].title, "Add a document");
  ASSERT_THAT(dialogs[0].filters, SizeIs(1));
  EXPECT_EQ(dialogs[0].filters[0].name, "Documents");
  EXPECT_THAT(dialogs[0].filters[0].extensions, ElementsAre("pdf", "docx", "xlsx", "eml", "txt", "md", "csv",
                                                            "png", "jpg", "jpeg", "tif", "tiff"));
  EXPECT_EQ(dialogs[1].kind, DialogKind::Folder);
  EXPECT_EQ(dialogs[1].title, "Choose the documents folder");
}

}
}
