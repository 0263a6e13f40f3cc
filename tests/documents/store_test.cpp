// Adding, reading again, opening and deleting documents.
#include <sys/stat.h>

#include "base/ids.h"
#include "db/conversation.h"
#include "db/message.h"
#include "documents/detection.h"
#include "documents/original.h"
#include "fixture.h"

namespace quelmor::test {
namespace {

using namespace std::chrono_literals;

// Each test starts with the service recognising Ann Lee as a person, which is why [PERSON_1]
// appears in tests that set up no name of their own.
class Documents : public DocumentsTest {
 protected:
  Documents() { service.knows("Ann Lee", EntityType::Person); }

  // One id serves for the conversation and its single message. A test gives either the sent text
  // with placeholders or, with nullopt for it, just the real text, so both ways of using a name
  // can be tried.
  void chat(std::string real, std::optional<std::string> sent) {
    const std::string id = ids::new_id();
    state.with_conn([&](db::Connection& conn) {
      db::conversation::insert(conn, {.id = id, .workspace_id = workspace_id});
      db::message::insert(conn, {.id = id,
                                 .conversation_id = id,
                                 .workspace_id = workspace_id,
                                 .content_real = real,
                                 .content_sent = sent});
    });
  }

  // The three counts of a reply, in their order.
  std::string counts(std::string_view command, json::Object args) {
    // The values are joined in the order the reply holds them, so the expected strings depend on
    // that order. A reply's "document" member is no count and is dropped first.
    json::Value reply = ask(command, std::move(args));
    auto& members = *reply.get_if<json::Object>();
    std::erase_if(members, [](const auto& member) { return member.first == "document"; });
    return text::join(lists::map(members, [](const auto& member) { return json::dump(member.second); }), " ");
  }
};

TEST_F(Documents, AFileIsStoredWithPlaceholdersAndComesBackWhole) {
  // The second page is blank and the address has a soft hyphen inside it. The result is three
  // pages but two chunks, and two identities, since Ann Lee counts once although she is on two
  // pages.
  service.extracts("lease.pdf",
                   {"pdf", {"Ann Lee signs.", "", "Mail ann@exam\u00ADple.com or Ann Lee."}, {3}, {2}});
  const json::Value added = add_path(write_file(folder / "lease.pdf", "%PDF bytes"));

  const std::string id(added["id"].text());
  EXPECT_THAT(json::dump(added),
              AllOf(HasSubstr(R"("name":"lease.pdf","mime":"application/pdf","size":10,"pages":3,"tier":1,)"
                              R"("identities_found":2,"chunks":2,)"),
                    HasSubstr("indexed_at"), EndsWith(R"("ocr_pages":[3],"unread_pages":[2]})")));
  EXPECT_THAT(tokenized(id), ElementsAre("[PERSON_1] signs.", "Mail [EMAIL_1] or [PERSON_1]."));
  EXPECT_EQ(ask("document_original", {{"id", id}}), "%PDF bytes");
  EXPECT_EQ(ERROR_OF(ask("document_open", {{"id", id}})).code, "document.no_file");
  EXPECT_EQ(ERROR_OF(ask("document_original", {{"id", add("a.txt", "text")}})).code, "document.not_pdf");
}

TEST_F(Documents, AFileAlreadyStoredIsFoundByItsBytesWhateverItsName) {
  const std::string id = add("lease.txt", "The rent is due.");
  // This text is as long as the first and differs in one letter, so a match by size alone could
  // pick the wrong document.
  add("other.txt", "The rent is dux.");
  const auto same = [&](const std::string& name, std::string_view content) {
    return ask("document_same", {{"path", write_file(folder / "new" / name, content).string()}});
  };
  EXPECT_EQ(same("lease (copy).txt", "The rent is due.")["id"], id);
  EXPECT_TRUE(same("lease.txt", "The rent is due!").is_null()) << "same name and size, other bytes";
}

TEST_F(Documents, TextIsStoredAndSentAsWritten) {
  const std::string written =
      "“Ann Lee’s” lease: mail ann@exam­ple.com, not O’Hare⁠‑Smith, by "
      "Mon­day.";
  const std::string id = add("lease.txt", "René pays. " + written);

  // The real text must come back with its curly quotes, soft hyphens and other invisible
  // characters. In the tokenized text just the name and the address are replaced, and the soft
  // hyphen left in "Monday" stays.
  const auto passages = stored(db::chunk::list_for_document, id);
  ASSERT_THAT(passages, SizeIs(1));
  EXPECT_EQ(passages[0].text_real, "René pays. " + written);
  EXPECT_EQ(passages[0].text_tokenized,
            "René pays. “[PERSON_1]’s” lease: mail [EMAIL_1], not O’Hare⁠‑Smith, "
            "by Mon­day.");
}

TEST_F(Documents, EarlyPassagesAreJudgedByWhatLaterOnesDefine) {
  service.knows("Northwind Traders Ltd", EntityType::Org);
  service.knows("Harbour Works", EntityType::Org, 0.6F);
  // The form feed parts the text into two passages. NTL is explained in the second, yet the first
  // must already show it as [ORG_1]. Harbour Works is reported as an organisation but defined as a
  // term of the deal, so it stays readable.
  const std::string id = add("deal.txt",
                             "Then NTL pays for the Harbour Works.\f"
                             "Northwind Traders Ltd (\"NTL\") builds a quay (the \"Harbour Works\").");

  EXPECT_EQ(tokenized(id).front(), "Then [ORG_1] pays for the Harbour Works.");
  EXPECT_TRUE(stored(documents::stored_context, id).defined.contains("harbour works"));
}

TEST_F(Documents, ABadFileIsRefusedAndLeavesNothing) {
  // Resizing gives the file its length without writing the content: one byte over the limit, which
  // must be refused.
  fs::resize_file(write_file(folder / "huge.txt", "x"), documents::kLargestFile + 1);
  ASSERT_EQ(mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
  // The link points to itself, so following it never reaches a file.
  fs::create_symlink("loop.txt", folder / "loop.txt");
  write_file(folder / "empty.txt", "");
  write_file(folder / "broken.pdf", "x");
  service.refuses("broken.pdf", {"unreadable", "It is damaged."});

  const std::pair<fs::path, const char*> cases[] = {
      {"gone.txt", "vault.not_found: No vault was found at this location."},
      {"pipe.txt", "vault.io: The vault location could not be accessed."},
      {"loop.txt", "vault.io: The vault location could not be accessed."},
      {"/dev/zero", "vault.io: The vault location could not be accessed."},
      {"huge.txt", "document.too_large: That file is larger than 50 MB."},
      {"empty.txt",
       "document.empty: No text could be found in that document, not even by reading it as a scan."},
      {"broken.pdf", "document.unreadable: It is damaged."},
  };
  // Joining a folder with an absolute path gives the absolute path, so "/dev/zero" is tried as it
  // stands and not inside the folder.
  for (const auto& [name, error] : cases) EXPECT_EQ(ERROR_OF(add_path(folder / name)).text(), error);
  EXPECT_THAT(names(), IsEmpty());
  EXPECT_EQ(blobs(), 0);

  // The limit itself is still allowed: a file of exactly kLargestFile bytes is read whole.
  fs::resize_file(folder / "huge.txt", documents::kLargestFile);
  EXPECT_EQ(documents::read_file(folder / "huge.txt").size(), documents::kLargestFile);
}

TEST_F(Documents, AFailedWriteChangesNothing) {
  const std::string id = add("a.txt", "Ann Lee\fsecond");
  // Checks the document, its passages, the dictionary and the stored blob together, because a
  // write that was only partly undone could show in one of them alone.
  const auto unchanged = [&] {
    EXPECT_THAT(names(), ElementsAre("a.txt"));
    EXPECT_THAT(tokenized(id), ElementsAre("[PERSON_1]", "second"));
    EXPECT_THAT(dictionary(), ElementsAre("Ann Lee"));
    EXPECT_EQ(blobs(), 1);
  };
  // Just the chunk with ordinal 1 is refused, so the texts below have two passages each; a text
  // with a single passage might never reach the failure.
  break_storage("INSERT ON chunk WHEN new.ordinal = 1");
  EXPECT_EQ(ERROR_OF(add("b.txt", "bob@example.com\fsecond")).code, "db");
  // Ann Lee is missing from the new reading. Had the failed reindex gone through in part, her name
  // or the old passages would be gone.
  service.extracts("a.txt", {"txt", {"nobody", "second"}});
  EXPECT_EQ(ERROR_OF(ask("document_reindex", {{"id", id}})).code, "db");
  unchanged();

  unlock();
  // The removal's first write fails: on a slow machine a removal's later steps come after a commit, and
  // what it had done by then is carried on at the next opening.
  break_storage("UPDATE ON document");
  EXPECT_EQ(ERROR_OF(ask("document_delete", {{"id", id}})).code, "db");
  unchanged();
}

TEST_F(Documents, DeletingErasesOnlyTheNamesThatNothingElseUses) {
  // The addresses get [EMAIL_1] to [EMAIL_4] in this order. The first is used nowhere else, the
  // second also in b.txt and a chat, the third in a chat's sent text and the fourth in a chat's
  // real text.
  const std::string all = "only@x.com shared@x.com sent@x.com old@x.com";
  const std::string id = add("a.txt", all);
  add("b.txt", "shared@x.com");
  chat("", "to [EMAIL_2] and [EMAIL_3]");
  chat("from before: old@x.com", std::nullopt);

  // One name is erased, one stays for another document and two stay for chats. The shared address
  // is in b.txt and in a chat but counts once, under documents. The forecast must equal what the
  // deletion then reports.
  EXPECT_EQ(counts("document_delete_impact", {{"id", id}}), "1 1 2");
  EXPECT_EQ(counts("document_delete", {{"id", id}}), "1 1 2");
  EXPECT_THAT(dictionary(), ElementsAre("shared@x.com", "sent@x.com", "old@x.com"));
  EXPECT_THAT(ask("document_find", {{"query", "old"}}).items(), IsEmpty());
  EXPECT_EQ(blobs(), 1);
  EXPECT_EQ(ERROR_OF(ask("document_delete", {{"id", id}})).code, "document.not_found");

  // The argument adds the same text again before the deletion runs. With erase_chat_names the two
  // addresses that chats use go as well, making three erased, and the one in b.txt still stays.
  EXPECT_EQ(counts("document_delete", {{"id", add("a.txt", all)}, {"erase_chat_names", true}}), "3 1 0");
  EXPECT_THAT(dictionary(), ElementsAre("shared@x.com"));
}

TEST_F(Documents, ANameStaysForAChatThatUsesAnEntryMergedIntoIt) {
  const json::Value part = ask("dict_redact", {{"value", "Annie"}, {"type", "PERSON"}});
  chat("", "Ask [PERSON_1].");
  const std::string id = add("a.txt", "Ann Lee signs.");
  // Annie holds [PERSON_1] and Ann Lee [PERSON_2]. Once Annie is merged into her, the chat's
  // [PERSON_1] counts as a use of Ann Lee, so neither deleting nor reading again may erase her.
  stored(db::entity::set_merged_into, part["id"].text(), stored(db::entity::find_by_token, "PERSON_2")->id);

  service.extracts("a.txt", {"txt", {"Nobody signs."}});
  EXPECT_EQ(counts("document_delete_impact", {{"id", id}}), "0 0 1");
  EXPECT_EQ(counts("document_reindex", {{"id", id}}), "0 1");
  EXPECT_THAT(dictionary(), ElementsAre("Annie", "Ann Lee"));
}

TEST_F(Documents, ReadingAgainErasesWhatIsNoLongerFoundButNotWhatTheUserRedacted) {
  ask("dict_redact", {{"value", "Blue Heron"}, {"type", "CUSTOM"}});
  ask("dict_redact", {{"value", "Red Kite"}, {"type", "CUSTOM"}});
  const std::string id = add("a.txt", "Ann Lee runs Blue Heron and Red Kite: gone@x.com shared@x.com");
  add("b.txt", "shared@x.com");

  // A reading of nothing but blanks is refused. The counts of the next reindex show that the
  // document still had its earlier names.
  service.extracts("a.txt", {"txt", {" "}});
  EXPECT_EQ(ERROR_OF(ask("document_reindex", {{"id", id}})).message,
            "No text could be found in that document.");

  service.extracts("a.txt", {"txt", {"Ann Lee runs BLUE HERON."}});
  EXPECT_EQ(counts("document_reindex", {{"id", id}}), "2 1");
  EXPECT_THAT(tokenized(id), ElementsAre("[PERSON_1] runs [CUSTOM_1]."));
  EXPECT_THAT(dictionary(), UnorderedElementsAre("Blue Heron", "Ann Lee", "shared@x.com"));
}

TEST_F(Documents, ThePagesOwnRefreshesAreNoActivity) {
  const Instant before = state.last_activity();
  // The clock moves on first; otherwise a refresh that did count as activity would leave the same
  // instant and go unnoticed.
  clock.pass(1min);
  for (const char* refresh : {"document_list", "dict_list", "search_status"}) ask(refresh);
  EXPECT_EQ(state.last_activity(), before);
}

}
}
