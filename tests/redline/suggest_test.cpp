/*
 * Follows the redline commands from opening a document through a proposed change to a saved copy.
 * The fixture adds a small Word file, and suggest() asks about a range of characters in one
 * paragraph. A stub provider answers, so the tests can compare what was sent, with private terms
 * masked, with the reply, where the real words are back. The last test needs no core and calls
 * proposed_text() alone.
 */
#include <thread>

#include "platform/crypto.h"
#include "redline/answer.h"
#include "redline/docx/docx.h"
#include "support/connected_core.h"
#include "word_file.h"

namespace quelmor {
namespace {

class RedlineTest : public testing::Test, public test::ConnectedCore {
 protected:
  RedlineTest() { use_stub_service(); }

  // The text goes into the markup as it stands, so a caller must escape < and &. A paragraph's
  // place in the list is the index that suggest() takes.
  void open_word(const std::vector<std::string>& paragraphs) {
    std::string body;
    for (const auto& paragraph : paragraphs) body += "<w:p><w:r><w:t>" + paragraph + "</w:t></w:r></w:p>";
    service.extracts("Lease.docx", {.kind = "docx", .pages = {"A lease."}});
    document_id = add_document("Lease.docx", chars_of(test::word_file(body)));
  }

  json::Value suggest(size_t paragraph, size_t start, size_t end,
                      std::string_view instruction = " Longer. ") {
    return in_workspace("redline_suggest", {{"document_id", document_id},
                                            {"paragraph", paragraph},
                                            {"start", start},
                                            {"end", end},
                                            {"instruction", instruction},
                                            {"provider_id", provider_id},
                                            {"model", "m"}});
  }

  std::string document_id;
};

TEST_F(RedlineTest, OpensTheWordAndPdfDocumentsOfItsWorkspace) {
  open_word({"One.", "Two."});
  const auto word = in_workspace("redline_open", {{"document_id", document_id}, {"unlisted", 1}});
  EXPECT_EQ(word["kind"], "docx");
  EXPECT_THAT(word["blocks"].items(), SizeIs(2));
  EXPECT_THAT(std::string(word["version"].text()), testing::MatchesRegex("[0-9a-f]{64}"));

  service.extracts("Lease.pdf", {.kind = "pdf", .pages = {"A lease."}});
  const auto pdf = in_workspace("redline_open", {{"document_id", add_document("Lease.pdf", "%PDF-1.4")}});
  // The version is the SHA-256 of the file's bytes.
  EXPECT_EQ(json::dump(pdf), text::concat(R"({"name":"Lease.pdf","kind":"pdf","blocks":[],"version":")",
                                          crypto::sha256_hex(bytes_of("%PDF-1.4")), R"("})"));

  service.extracts("notes.txt", {"txt", {"Notes."}});
  const std::string notes = add_document("notes.txt", "Notes.");
  EXPECT_EQ(ERROR_OF(in_workspace("redline_open", {{"document_id", notes}})).message,
            "Only Word documents (.docx) and PDFs can be edited.");
  const auto other =
      call("workspace_create", {{"name", "Other"}, {"colour", "#112233"}, {"policy", nullptr}});
  EXPECT_EQ(
      ERROR_OF(call("redline_open", {{"workspace_id", other["id"]}, {"document_id", document_id}})).code,
      "document.not_found");

  // Goes straight to the dispatcher, because args is an array in one call, read in the order
  // workspace, document, and because the error is read from the raw body.
  const auto reply = [&](const json::Value& args) {
    return core.dispatcher().dispatch(state, "redline_open", json::dump(json::Object{{"args", args}}));
  };
  EXPECT_EQ(json::parse(reply(json::Array{workspace_id, document_id}).body)["kind"], "docx");
  EXPECT_THAT(reply(json::Object{{"workspace_id", workspace_id}}).body, HasSubstr("could not be read"));
}

TEST_F(RedlineTest, APassageIsAskedAboutWithItsContextAndSavedAsTrackedChanges) {
  open_word({"“Rent” means £5.", "“Other” means more.", "", "", "Write to ann@example.com.",
             "Pay the Rent in thirty days.", "Last."});
  const auto opened = in_workspace("redline_open", {{"document_id", document_id}});
  provider.answers({"```text\nRent to [EMAIL_1] in sixty\n```"});

  const auto suggestion = suggest(5, 8, 23);
  // Characters 8 to 23 of paragraph 5 are "Rent in thirty " with its last blank. Only definitions
  // of terms that the passage uses are sent, so “Rent” is there and “Other” is not.
  EXPECT_EQ(turns_received().back(),
            "Text before the passage:\nWrite to [EMAIL_1].\n\n"
            "The paragraph the passage is in:\nPay the Rent in thirty days.\n\n"
            "Passage to change:\n<<<\nRent in thirty \n>>>\n\n"
            "Text after the passage:\nLast.\n\n"
            "Definitions in this document:\n“Rent” means £5.\n\n"
            "Change to make:\nLonger.");
  EXPECT_EQ(last_audit_entry()["payload_sent"], provider.last_body());
  EXPECT_EQ(last_audit_entry()["outcome"], "completed");
  // Offsets count in the paragraph, not in the passage: 13 is just before "in", where words go in
  // and none go out, and 16 to 22 is "thirty". The blank at 22 stays, though the answer ended
  // without one.
  EXPECT_EQ(
      json::dump(suggestion["changes"]),
      R"([{"start":13,"end":13,"inserted":"to ann@example.com "},{"start":16,"end":22,"inserted":"sixty"}])")
      << "the screen shows what the copy will track";

  const auto save = [&](const json::Value& version) {
    const json::Object edit{{"paragraph", 5}, {"start", 8}, {"end", 23}, {"text", suggestion["text_real"]}};
    return in_workspace("redline_save",
                        {{"document_id", document_id}, {"version", version}, {"edits", json::Array{edit}}});
  };
  shell.will_choose(folder / "copy.docx");
  EXPECT_EQ(ERROR_OF(save("another")).code, "redline.changed");
  save(opened["version"]);
  EXPECT_EQ(shell.dialogs().at(0).name, "Lease (edited).docx");
  EXPECT_EQ(redline::docx::texts(files::read(folder / "copy.docx")).at(5),
            "Pay the Rent to ann@example.com in sixty days.");
}

TEST_F(RedlineTest, NoPartOfATermLeavesWhenTheSelectionCutsIt) {
  set_policy({.always_replace = {"Project Nightjar"}});
  open_word({"Project Nightjar is paid by wilhelmina@example.com now."});
  // Echoes the passage as the provider received it, taken from the line after <<<, so text_real
  // below shows what unmasking alone gives back.
  provider.decides([](const auto& request) {
    const std::string message(json::parse(request.body)["messages"][1]["content"].text());
    return test::StubProvider::Script{
        .pieces = {std::string(Regex("<<<\n(.*)").find(message)->group(1)->text)}};
  });

  // The range starts at "Nightjar" and ends after "wilhel", so it holds neither term whole. Both
  // pieces must still go out masked and come back no longer than they were selected.
  EXPECT_EQ(suggest(0, 8, 34)["text_real"], "Nightjar is paid by wilhel");
  EXPECT_THAT(provider.last_body(), Not(AnyOf(HasSubstr("Nightjar"), HasSubstr("wilhel"))));
  EXPECT_EQ(in_workspace("chat_detect", {{"text", "wilhel"}})["identities"], 0) << "a scrap is no new term";
}

TEST_F(RedlineTest, NoPartOfATermLeavesWhenALengthLimitCutsIt) {
  set_policy({.always_replace = {"Project Nightjar"}});
  // The size counts the two blanks, so it must be at least 2.
  const auto filler = [](size_t size) { return " " + std::string(size - 2, '.') + " "; };
  // The definition has 12 characters, then 580 of filler, so its first 600 end within the term,
  // after "Project ".
  service.extracts("Lease.pdf",
                   {.kind = "pdf", .pages = {"“Rent” means" + filler(580) + "Project Nightjar."}});
  document_id = add_document("Lease.pdf", "%PDF");

  // The text before has 16 + 1484 + 8 = 1508 characters, and its last 1500 begin with "Nightjar";
  // the text after has 1492 + 16 = 1508, and its first 1500 end with "Project ". The term is also
  // split between the text before and the passage.
  in_workspace("redline_suggest_pdf", {{"document_id", document_id},
                                       {"page", 1},
                                       {"before", "Project Nightjar" + filler(1484) + "Project "},
                                       {"passage", "Nightjar pays Rent."},
                                       {"after", filler(1492) + "Project Nightjar"},
                                       {"instruction", "Longer."},
                                       {"provider_id", provider_id},
                                       {"model", "m"}});

  EXPECT_THAT(turns_received().back(),
              AllOf(HasSubstr("“Rent” means"), Not(HasSubstr("Project")), Not(HasSubstr("Nightjar"))));
}

TEST_F(RedlineTest, WhatCannotBeProposedSaysWhy) {
  open_word({"Pay  now."});
  EXPECT_EQ(ERROR_OF(suggest(0, 0, 10)).code, "redline.edit");
  EXPECT_EQ(ERROR_OF(suggest(0, 3, 5)).code, "redline.edit");
  // The same two blanks as above, but the blank instruction is reported first.
  EXPECT_EQ(ERROR_OF(suggest(0, 3, 5, " ")).code, "redline.empty");

  provider.answers({"\nCannot: it needs clause 4."});
  EXPECT_EQ(suggest(0, 0, 3)["refusal"], "it needs clause 4.");

  provider.follows({.pieces = {"Half"}, .end = test::StubProvider::End::TokenLimit});
  EXPECT_EQ(ERROR_OF(suggest(0, 0, 3)).code, "redline.cut_off");
  // The provider did answer, so the audit entry is completed and hashes the partial text, though
  // the caller gets an error.
  EXPECT_EQ(last_audit_entry()["outcome"], "completed");
  EXPECT_EQ(last_audit_entry()["response_hash"], crypto::sha256_hex(bytes_of("Half")));

  set_policy({.local_only = true});
  EXPECT_EQ(ERROR_OF(suggest(0, 0, 3)).code, "policy.local_only");
  EXPECT_EQ(last_audit_entry()["status"], "blocked");
  // Only the refusal and the cut-off answer took a request; the three invalid calls and the
  // blocked one sent nothing.
  EXPECT_THAT(provider.requests(), SizeIs(2));
}

TEST_F(RedlineTest, ALockEndsTheWaitForAnAnswer) {
  open_word({"Pay now."});
  provider.follows({.pause_at_once = true});
  // suggest() holds up the test's own thread, so the lock comes from another. It waits for the
  // request first, as an earlier lock would find no wait to end.
  std::thread locking([&] {
    provider.wait_for_requests(1);
    call("vault_lock");
  });
  EXPECT_EQ(ERROR_OF(suggest(0, 0, 3)).code, "vault.locked");
  locking.join();
}

TEST(RedlineAnswer, LosesItsWrappingAndTakesThePassagesLook) {
  // Each row has the passage, the raw answer and the text expected. Quotes around a whole answer
  // go when the passage has none, but "a" and "b" is not one quoted text. Curly marks follow the
  // kind that the passage has: it’s changes the apostrophe and leaves "so" straight. Outer blanks
  // come from the passage, unless the proposal is empty.
  const std::array<const char*, 3> cases[] = {
      {"old", "```New text```", "New text"},
      {"old", "<<<\n\"new\"\n>>>", "new"},
      {"old", R"("a" and "b")", R"("a" and "b")"},
      {"“Buyer”", "\"Purchaser\"", "“Purchaser”"},
      {"it’s", "it's \"so\"", "it’s \"so\""},
      {" thirty\n", "sixty ", " sixty\n"},
      {" thirty ", "\"\"", ""},
  };
  for (const auto& [passage, answer, proposed] : cases)
    EXPECT_EQ(redline::proposed_text(passage, answer), proposed);
}

}
}
