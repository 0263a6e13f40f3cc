/*
 * Drives the chat commands through a connected core, with a stub provider that plays scripted
 * answers. In a typical test ask sends a question and waits for the last event on its channel; the
 * test then compares that event with the stored conversation, the audit log and the request the
 * provider received. ChatTest switches to a stub detection service, which can be made to fail or
 * to run code in the middle of a request. Order matters, as last_audit_entry tells of the latest
 * request only. The Prompt test needs none of this and composes text directly.
 */
#include "base/text.h"
#include "base/utf8.h"
#include "chat/answer.h"
#include "chat/prompt.h"
#include "dict/tokenize/tokenize.h"
#include "export/docx.h"
#include "lexicon/keys.h"
#include "platform/crypto.h"
#include "support/connected_core.h"
#include "support/small_disk.h"

namespace quelmor {
namespace {

// Only an audited request may leave: nothing else can make one.
static_assert(!std::is_default_constructible_v<chat::Outgoing>);
// Aggregate initialisation needs no constructor, so ruling out the default constructor alone would
// leave a way to fill in an Outgoing by hand.
static_assert(!std::is_aggregate_v<chat::Outgoing>);

using End = test::StubProvider::End;

class RealServiceChatTest : public testing::Test, public test::ConnectedCore {
 protected:
  // Gives the reply to chat_send, which does not wait for the answer: it names the stream_channel
  // where the answer's events arrive. The four standard arguments are added behind those in more.
  json::Value send(std::string_view question, json::Object more = {}) {
    more.insert(more.end(), {{"conversation_id", conversation_id},
                             {"text", question},
                             {"provider_id", provider_id},
                             {"model", "m"}});
    return call("chat_send", more);
  }

  // Any event that is not a delta counts as the last one, whether it reports success or an error.
  // With last false this waits for a delta instead, which shows that the answer has begun.
  json::Value event_of(const json::Value& sent, bool last) {
    return shell.wait_for(sent["stream_channel"].text(),
                          [&](const json::Value& event) { return (event["kind"] != "delta") == last; });
  }

  // The answer's last event.
  json::Value ask(std::string_view question, json::Object more = {}) {
    return event_of(send(question, std::move(more)), true);
  }

  json::Value stored() { return call("conversation_get", {{"id", conversation_id}}); }

  // The base classes are constructed first, so the core already answers commands when this
  // initializer runs. In ChatTest it therefore runs before use_stub_service.
  std::string conversation_id{in_workspace("conversation_create")["id"].text()};
};

class ChatTest : public RealServiceChatTest {
 protected:
  ChatTest() { use_stub_service(); }
};

TEST_F(RealServiceChatTest, ADocumentGoesOutWithoutItsSecretsAndExactlyAsAudited) {
  const auto blocks = json::read<std::vector<exports::Block>>(R"([{"kind":"paragraph","runs":[{"text":
      "Dr Ottoline Fairweather of Zentrix Holdings Ltd (ottoline@zentrix.example) must pay the rent in Kraków."}]}])");
  const std::string document_id = add_document("Falcon merger.docx", chars_of(exports::docx_with(blocks)));
  const std::string question = "What rent must Ms Fairweather pay?";
  const auto preview = call("chat_preview", {{"conversation_id", conversation_id}, {"text", question}});
  // The second placeholder is cut in two between the pieces, so neither piece alone can be turned
  // back into a name. Rejoined, "[PERSON_1] of [ORG_1]" becomes "Ottoline Fairweather of Zentrix
  // Holdings Ltd".
  provider.answers({"[PERSON_1] of [OR", "G_1] pays."});

  for (const char* kind : {"openai_compatible", "anthropic", "google"}) {
    provider_id = add_provider(kind);
    const auto done = ask(question, {{"chunk_ids", json::Array{preview["excerpts"][0]["chunk_id"]}}});

    EXPECT_EQ(done["message"]["content_real"], "Ottoline Fairweather of Zentrix Holdings Ltd pays.") << kind;
    // "falcon" stands only in the file name, so it shows that the name of the document stays
    // behind too. The body is put into lower case to find these words however they are written.
    for (const char* secret : {"ottoline", "fairweather", "zentrix", "kraków", "falcon"}) {
      EXPECT_THAT(text::lower(provider.last_body()), Not(HasSubstr(secret))) << kind;
    }
    EXPECT_THAT(provider.last_body(), AllOf(HasSubstr(preview["excerpts"][0]["text_sent"].text()),
                                            HasSubstr(preview["content_sent"].text())));
    EXPECT_EQ(last_audit_entry()["payload_sent"], provider.last_body());
    EXPECT_THAT(json::dump(last_audit_entry()), Not(HasSubstr("sk-stub-key")));
    EXPECT_EQ(stored()["documents"][done["message"]["id"].text()][0]["document_id"], document_id);
  }
  // One entry for each of the three provider kinds; the preview added none.
  EXPECT_EQ(json::dump(in_workspace("audit_verify")), R"({"ok":true,"checked":3})");
}

TEST_F(ChatTest, NamesLeaveAsPlaceholdersAndComeBack) {
  // The pieces break inside [EMAIL_1], name an ORG_9 that was never given out, and end in an
  // opening bracket that never closes.
  provider.answers({"Write to [EMA", "IL_1] or [ORG_9] [to"});
  const auto sent = send("\u200B  \n Who is ann@example.com?\nThanks");
  const auto done = event_of(sent, true);

  EXPECT_EQ(turns_received().back(), "Who is [EMAIL_1]?\nThanks") << "blanks in front shift nothing";
  EXPECT_EQ(done["message"]["content_real"], "Write to ann@example.com or [ORG_9] [to");
  EXPECT_EQ(done["unknown_tokens"], json::Value(json::Array{"ORG_9"}));
  EXPECT_EQ(json::dump(done["usage"]), R"({"tokens_in":12,"tokens_out":34})");
  // text_real holds back "[EMA", which may still become a placeholder, while text_sent passes it
  // on as received.
  EXPECT_EQ(json::dump(shell.events(sent["stream_channel"].text()).at(0)),
            R"({"kind":"delta","text_real":"Write to ","text_sent":"Write to [EMA"})");
  // The hash covers the text with placeholders, as the provider sent it, and not the names put
  // back.
  EXPECT_EQ(last_audit_entry()["response_hash"],
            crypto::sha256_hex(bytes_of("Write to [EMAIL_1] or [ORG_9] [to")));
  EXPECT_EQ(stored()["messages"][1], done["message"]);
  EXPECT_EQ(stored()["conversation"]["title"], "Who is ann@example.com?");
  EXPECT_EQ(stored()["replacements"][sent["user_message"]["id"].text()], sent["replacements"]);
  EXPECT_EQ(in_workspace("chat_detect", {{"text", "ANN@example.com, ann@example.com"}})["identities"], 1);
}

// Apostrophes of every kind, letters of other scripts that look like Latin ones, invisible and decomposed
// characters and blanks around the question: from the offsets, what was typed becomes what is sent.
TEST_F(ChatTest, EveryOffsetPointsIntoTheTextAsGiven) {
  // The dictionary has plain Latin spellings; the texts below use a curly apostrophe, a Greek
  // kappa or a zero width space inside the same names.
  in_workspace("dict_redact", {{"value", "Kestrel Holdings"}, {"type", "ORG"}});
  in_workspace("dict_redact", {{"value", "O'Brien"}, {"type", "PERSON"}});
  const std::string document_id = add_document(
      "lease.txt",
      "O\u2019Brien\u2019s lease with \u039aestrel Holdings (ann@example.com) was signed by O\u2018Brien.");

  for (const std::string question :
       {"  Did O\u2019Brien\u2019s firm, \u039aestrel Holdings, write to ann@example.com?\n",
        "Cafe\u0301 owner O\u2019Brien\u00ad and Kes\u200btrel Holdings: bob@example.com"}) {
    const auto preview = call("chat_preview", {{"conversation_id", conversation_id},
                                               {"text", question},
                                               {"whole_document_ids", json::Array{document_id}}});
    const auto replacements = json::decode<std::vector<Replacement>>(preview["replacements"]);
    // A person, an organisation and an address in each question.
    EXPECT_THAT(replacements, SizeIs(3)) << question;
    // Applying the replacements by their offsets to the question as typed must give what is sent,
    // once the result is trimmed and made canonical. Offsets counted in the cleaned text would
    // land beside the names, since the first question starts with two blanks.
    EXPECT_EQ(lexicon::canonical(text::trim(dict::tokenize::with_placeholders(question, replacements))),
              preview["content_sent"].text());
    EXPECT_THAT(preview["excerpts"].items(), SizeIs(1));
    for (const auto& excerpt : preview["excerpts"].items()) {
      EXPECT_EQ(
          dict::tokenize::with_placeholders(excerpt["text_real"].text(),
                                            json::decode<std::vector<Replacement>>(excerpt["replacements"])),
          excerpt["text_sent"].text());
    }
  }
}

// Whether the disk has no room left for the bytes or for the files that a question needs.
TEST_F(ChatTest, AFullDiskSaysSo) {
  if (!test::SmallDisk::possible()) GTEST_SKIP() << "no disk of its own can be mounted here";
  call("vault_lock");
  // The unary plus turns each lambda into a function pointer, giving the two one type for the
  // initializer list.
  for (const auto fill : {+[](test::SmallDisk& disk) { disk.fill_leaving(0); },
                          +[](test::SmallDisk& disk) { disk.fill_with_files(); }}) {
    test::SmallDisk disk(8 << 20);
    // The vault is copied while locked, so no open one writes to it meanwhile. The conversation is
    // made before the disk is filled, since that needs room itself.
    fs::copy(vault_folder, disk / "copy.vault", fs::copy_options::recursive);
    call("vault_open", {{"path", (disk / "copy.vault").string()}, {"passphrase", test::kPassphrase}});
    conversation_id = in_workspace("conversation_create")["id"].text();
    fill(disk);
    EXPECT_EQ(ERROR_OF(send("Is ann@example.com well?")).code, "vault.disk_full");
    call("vault_lock");
  }
}

TEST_F(ChatTest, HistoryHoldsAnsweredTurnsAndHidesWhatHasBecomeSecretSince) {
  provider.answers({"Kestrel and Osprey are with [EMAIL_1]."});
  ask("Tell ann@example.com about Kestrel and Osprey.");
  provider.follows({.status = 500});
  ask("This one fails.");

  // Both names become secret after the first turn was stored. The history sent with the next
  // question replaces them, while the stored content_sent still says what really left then.
  in_workspace("dict_redact", {{"value", "Kestrel"}, {"type", "ORG"}});
  // The word "email" would match inside [EMAIL_1] if placeholders were searched like other text;
  // the history expected below keeps them whole.
  call("settings_set", {{"global_always_replace", json::Array{"osprey", "email"}}});
  ask("And now?");

  EXPECT_THAT(turns_received(),
              ElementsAre(StartsWith("Some names"), "Tell [EMAIL_1] about [ORG_1] and [CUSTOM_1].",
                          "[ORG_1] and [CUSTOM_1] are with [EMAIL_1].", "And now?"));
  EXPECT_EQ(stored()["messages"][0]["content_sent"], "Tell [EMAIL_1] about Kestrel and Osprey.");
}

TEST_F(ChatTest, ARefusedRequestIsAuditedAndOpensNoConnection) {
  const std::pair<Policy, const char*> cases[] = {
      {{.local_only = true}, "policy.local_only"},
      {{.allowed_providers = {{"another", "eu"}}}, "policy.not_allowed"},
      {{.tier_ceiling = 1}, "policy.tier"},
  };
  for (const auto& [policy, code] : cases) {
    set_policy(policy);
    // No document "d" was added, so the policy's own code shows that it is checked before
    // documents are looked up. The whole document is also what exceeds a ceiling of tier 1.
    const AppError refusal = ERROR_OF(send("Hello", {{"whole_document_ids", json::Array{"d"}}}));
    EXPECT_EQ(refusal.code, code);
    EXPECT_EQ(last_audit_entry()["status"], "blocked");
    EXPECT_EQ(last_audit_entry()["status_reason"], refusal.message);
  }
  EXPECT_THAT(service.requests("/detect"), IsEmpty());
  EXPECT_THAT(provider.requests(), IsEmpty());
}

TEST_F(ChatTest, ARequestThatCannotBeMadeSafeSendsAndStoresNothing) {
  add_document("a.txt", "The rent is due.");
  const auto passage = call(
      "chat_preview", {{"conversation_id", conversation_id}, {"text", "rent"}})["excerpts"][0]["chunk_id"];
  EXPECT_EQ(ERROR_OF(send("Hello", {{"chunk_ids", json::Array(4, passage)}})).code, "chat.too_many_excerpts");
  EXPECT_EQ(ERROR_OF(send(" \n")).code, "chat.empty");

  service.fails("/detect", 500);
  EXPECT_THAT(ERROR_OF(send("Hello")).code, StartsWith("sidecar."));
  service.fails("/detect", 0);

  // The policy still allows the request when it starts, so a check made only at the start would
  // let it out.
  service.before("/detect", [&] { set_policy({.local_only = true}); });
  EXPECT_EQ(ERROR_OF(send("Hello")).code, "policy.local_only") << "tightened during detection";

  EXPECT_THAT(stored()["messages"].items(), IsEmpty());
  EXPECT_THAT(provider.requests(), IsEmpty());
}

TEST_F(ChatTest, APreviewAndACountAuditNothingAndACountOfNothingNeedsNoVault) {
  const auto preview = [&](std::string_view conversation, json::Object more = {}) {
    more.insert(more.end(), {{"conversation_id", conversation}, {"text", "ann@example.com"}});
    return call("chat_preview", more);
  };
  // An unknown conversation is refused before the text goes to detection.
  EXPECT_EQ(ERROR_OF(preview("none")).code, "chat.not_found");
  EXPECT_THAT(service.requests("/detect"), IsEmpty());

  set_policy({.tier_ceiling = 1});
  EXPECT_EQ(ERROR_OF(preview(conversation_id, {{"whole_document_ids", json::Array{"d"}}})).code,
            "policy.tier");
  EXPECT_EQ(preview(conversation_id)["content_sent"], "[EMAIL_1]");
  // The refused preview leaves no entry either, unlike a refused chat_send.
  EXPECT_THAT(in_workspace("audit_list")["entries"].items(), IsEmpty());

  call("vault_lock");
  EXPECT_EQ(json::dump(in_workspace("chat_detect", {{"text", " \n"}})), R"({"identities":0,"names":[]})");
  EXPECT_EQ(ERROR_OF(in_workspace("chat_detect", {{"text", "Ann"}})).code, "vault.locked");
}

TEST_F(ChatTest, EachEndOfAnAnswerHasItsEventAndItsOutcome) {
  // An answer that the provider ends early keeps its text, and tells how it ended, also once reread.
  const struct {
    test::StubProvider::Script script;
    const char* outcome;
    json::Value error;
    // The text stored afterwards: "Half" is kept when the answer completes but ends early, and is
    // not when the connection breaks.
    const char* shown;
    json::Value ending;
  } cases[] = {
      {{.pieces = {"Half"}, .end = End::TokenLimit}, "completed", nullptr, "Half", "cut_off"},
      {{.pieces = {"Half"}, .end = End::Unsaid}, "completed", nullptr, "Half", "unfinished"},
      {{.pieces = {"Half"}, .end = End::Refusal}, "completed", nullptr, "Half", "filtered"},
      {{.end = End::Refusal}, "completed", nullptr, "", "filtered"},
      {{.pieces = {"Whole"}}, "completed", nullptr, "Whole", nullptr},
      {{.pieces = {"Half"}, .end = End::Dropped}, "failed", "provider.network", "", nullptr},
      {{.status = 401}, "failed", "provider.auth", "", nullptr},
      {{.raw_body = "<html>Sign in</html>"}, "failed", "provider.error", "", nullptr},
  };
  for (const auto& [script, outcome, error, shown, ending] : cases) {
    SCOPED_TRACE(json::dump(ending) + " " + json::dump(error));
    provider.follows(script);
    const auto last = ask("Hello");
    EXPECT_EQ(last["error"]["code"], error);
    EXPECT_EQ(last["stopped"], error.is_null() ? json::Value(false) : nullptr);
    EXPECT_EQ(last_audit_entry()["outcome"], outcome);
    EXPECT_EQ(last_audit_entry()["outcome_reason"], error);
    const json::Value message = stored()["messages"].items().back();
    EXPECT_EQ(message["content_real"], shown);
    EXPECT_EQ(message["ending"], ending);
    if (error.is_null()) {
      EXPECT_EQ(last["message"]["ending"], ending);
      EXPECT_EQ(last_audit_entry()["response_hash"],
                crypto::sha256_hex(bytes_of(message["content_sent"].text())));
    }
  }
}

TEST_F(ChatTest, AnAnswerEndsAtTheLongestThatIsKeptWithASentenceAndIsStored) {
  // Pieces of 99,999 bytes, whose two-byte characters do not fit the end of the room evenly. After the
  // 21st, the provider would go on forever.
  std::string piece = "a";
  while (piece.size() < 99'999) piece += "é";
  std::string all;
  for (int i = 0; i < 21; ++i) all += piece;
  // 22 pieces are scripted but the provider pauses after the 21st, so the answer can end only if
  // the limit is reached within 21 × 99,999 = 2,099,979 bytes.
  provider.follows({.pieces = std::vector(22, piece), .pause_after = 21});
  const auto done = ask("Tell me everything");

  const std::string sent(done["message"]["content_sent"].text());
  // One byte of room stays empty: the next character takes two bytes, and half of it would be
  // invalid UTF-8.
  EXPECT_EQ(sent.size(), chat::kLongestAnswer - 1);
  EXPECT_TRUE(text::is_utf8(sent));
  EXPECT_TRUE(all.starts_with(sent));
  // The closing sentence is added to the real text alone; content_sent and the hash keep to what
  // the provider wrote.
  EXPECT_EQ(done["message"]["content_real"], sent + std::string(chat::kCutOffAtLongest));
  EXPECT_EQ(done["stopped"], false);
  EXPECT_EQ(stored()["messages"][1], done["message"]);
  EXPECT_EQ(last_audit_entry()["outcome"], "completed");
  EXPECT_EQ(last_audit_entry()["response_hash"], crypto::sha256_hex(bytes_of(sent)));
}

TEST_F(ChatTest, ACancelOrALockEndsTheWaitForASilentProvider) {
  provider.follows({.pieces = {"So far", " and no further"}, .pause_after = 1});
  const auto cancelled = send("Hello");
  // Waits for the first piece, so that the cancel meets an answer already under way.
  event_of(cancelled, false);
  call("chat_cancel", {{"message_id", cancelled["message_id"]}});
  EXPECT_EQ(event_of(cancelled, true)["message"]["content_real"], "So far");
  EXPECT_EQ(last_audit_entry()["outcome"], "stopped");

  provider.follows({.pause_at_once = true});
  const auto locked_out = send("Hello");
  // The pause comes before any piece, so there is no delta to wait for. The count includes the
  // cancelled request, so 2 means that this one has arrived.
  provider.wait_for_requests(2);
  call("vault_lock");
  EXPECT_EQ(event_of(locked_out, true)["error"]["code"], "vault.locked");
}

TEST_F(ChatTest, OpeningAnotherVaultEndsTheAnswerWhichWritesIntoNeither) {
  provider.follows({.pieces = {"So far", " and no further"}, .pause_after = 1});
  const auto sent = send("Hello");
  event_of(sent, false);
  const fs::path copy = folder / "copy.vault";
  fs::copy(vault_folder, copy, fs::copy_options::recursive);
  call("vault_open", {{"path", copy.string()}, {"passphrase", test::kPassphrase}});
  EXPECT_EQ(event_of(sent, true)["error"]["code"], "vault.locked");

  // stored and last_audit_entry read whichever vault is open, so this runs once on the copy and,
  // after unlock, on the first.
  const auto expect_unanswered = [&](std::string_view vault) {
    EXPECT_EQ(stored()["messages"][1]["content_real"], "") << vault;
    EXPECT_EQ(last_audit_entry()["outcome_reason"], "interrupted") << vault;
    EXPECT_EQ(in_workspace("audit_verify")["ok"], true) << vault;
  };
  expect_unanswered("the copy");
  unlock();
  expect_unanswered("the first");
}

TEST_F(ChatTest, AWholeDocumentGoesOnceAndOutlivesItsRemovalAsANumber) {
  const std::string id = add_document("lease.txt", "The rent is due.");
  const json::Array whole{id};
  const auto preview = call("chat_preview", {{"conversation_id", conversation_id},
                                             {"text", "rent"},
                                             {"document_ids", whole},
                                             {"whole_document_ids", whole}});
  ASSERT_THAT(preview["excerpts"].items(), SizeIs(1));
  // The passage belongs to the document that is sent whole, so it is left out: the turn holds
  // "Document 1, in full:" and no "Passage 1".
  const auto done = ask("Why?", {{"chunk_ids", json::Array{preview["excerpts"][0]["chunk_id"]}},
                                 {"whole_document_ids", whole}});
  EXPECT_THAT(turns_received().back(), AllOf(HasSubstr("Document 1, in full:"), Not(HasSubstr("Passage 1"))));
  EXPECT_EQ(last_audit_entry()["context"]["whole_document_ids"], whole);

  in_workspace("document_delete", {{"id", id}, {"remove_names", false}});
  EXPECT_EQ(json::dump(stored()["documents"][done["message"]["id"].text()][0]),
            R"({"number":1,"document_id":")" + id + R"(","removed":true})");
  call("conversation_delete", {{"id", conversation_id}});
  EXPECT_THAT(in_workspace("conversation_list").items(), IsEmpty());
  // Deleting the conversation leaves its audit entry in place, so the check still counts one.
  EXPECT_EQ(in_workspace("audit_verify")["checked"], 1);
}

TEST_F(ChatTest, TheLogCountsWhatWasReplacedAndWhatWentAsWrittenInThePassagesAndTheQuestion) {
  call("settings_set", {{"global_never_replace", json::Array{"High Court", "Court of Appeal"}}});
  const std::string id = add_document(
      "lease.txt", "Write to ann@example.com or bob@example.com, or ann@example.com at the high court.");
  const json::Array whole{id};
  const auto preview = call("chat_preview", {{"conversation_id", conversation_id},
                                             {"text", "Who is cy@example.com?"},
                                             {"document_ids", whole},
                                             {"whole_document_ids", whole}});
  ask("Who is cy@example.com?",
      {{"chunk_ids", json::Array{preview["excerpts"][0]["chunk_id"]}}, {"whole_document_ids", whole}});

  const auto row = in_workspace("audit_list")["entries"].items().back();
  // Ann's address twice and bob's once in the document, plus the one in the question: 4 places but
  // three tokens.
  EXPECT_EQ(row["replaced_total"], 4);
  EXPECT_EQ(json::dump(row["tokens"]), R"(["EMAIL_3","EMAIL_1","EMAIL_2"])");
  // Written "high court" in the document, it is logged in the spelling of the settings; "Court of
  // Appeal" does not occur there and is not listed.
  EXPECT_EQ(json::dump(row["passed_clear"]), R"(["High Court"])");
}

TEST_F(ChatTest, TheLogCountsThePlaceholdersOfTheEarlierTurnsSentAgain) {
  provider.answers({"Write to [EMAIL_1] and [EMAIL_2], and to [PERSON_9] whom I made up."});
  ask("Tell ann@example.com and bob@example.com about it.");
  ask("And now?");

  ASSERT_THAT(turns_received(), Contains(HasSubstr("Write to [EMAIL_1]")));
  const auto row = in_workspace("audit_list")["entries"].items().back();
  // Two addresses in the first question and the same two placeholders in its answer make 4;
  // [PERSON_9] stands for nobody and does not count.
  EXPECT_EQ(row["replaced_total"], 4);
  EXPECT_EQ(json::dump(row["tokens"]), R"(["EMAIL_1","EMAIL_2"])");
}

TEST_F(ChatTest, AFileStoredTwiceOffersItsPassageOnce) {
  const std::string first = add_document("lease.txt", "The rent is due on Monday.");
  const std::string second = add_document("lease copy.txt", "The rent is due on Monday.");
  const auto preview =
      call("chat_preview", {{"conversation_id", conversation_id}, {"text", "When is rent due?"}});
  ASSERT_THAT(preview["excerpts"].items(), SizeIs(1));

  // A preview over both files offers the passage once, so each copy's id has to be fetched with
  // the search limited to its own file.
  const auto chosen = [&](const std::string& id) {
    const auto found = call("chat_preview", {{"conversation_id", conversation_id},
                                             {"text", "When is rent due?"},
                                             {"document_ids", json::Array{id}}});
    return found["excerpts"][0]["chunk_id"];
  };
  ask("When is rent due?", {{"chunk_ids", json::Array{chosen(first), chosen(second)}}});
  EXPECT_EQ(last_audit_entry()["context"]["chunk_ids"].items().size(), 1u);
}

TEST_F(ChatTest, NothingIsSentOrStoredWithoutAModel) {
  // send adds the model "m", so this calls chat_send directly with a blank one.
  const auto refused = ERROR_OF(call("chat_send", {{"conversation_id", conversation_id},
                                                   {"text", "Hello"},
                                                   {"provider_id", provider_id},
                                                   {"model", " "}}));
  EXPECT_EQ(refused.code, "chat.no_model");
  EXPECT_THAT(stored()["messages"].items(), IsEmpty());
  EXPECT_THAT(in_workspace("audit_list")["entries"].items(), IsEmpty());
  EXPECT_THAT(provider.requests(), IsEmpty());
}

TEST(Prompt, NumbersDocumentsAndMarksPages) {
  const auto excerpt = [](const char* document, std::optional<uint32_t> page, const char* text, bool whole) {
    return chat::Excerpt{
        .document_id = document, .document_name = "secret", .page = page, .text_sent = text, .whole = whole};
  };
  // Documents are numbered by first appearance: w is 1, y is 2 and x is 3, so y is document 2
  // again in passage 3. Whole documents take no passage number. A page mark is written only when
  // the page changes, so b without a page and c, still on page 1, get none.
  const chat::Excerpt excerpts[] = {excerpt("w", 1, "a", true),  excerpt("w", {}, "b", true),
                                    excerpt("w", 1, "c", true),  excerpt("w", 2, "d", true),
                                    excerpt("y", 4, "e", false), excerpt("x", {}, "f", false),
                                    excerpt("y", 5, "g", false)};
  EXPECT_THAT(chat::compose_with(excerpts, "Why?", "A note.\n"), EndsWith(R"(like in the question.

Document 1, in full:
"""
[page 1]
a

b

c
[page 2]
d
"""

Passage 1, document 2, page 4:
"""
e
"""

Passage 2, document 3:
"""
f
"""

Passage 3, document 2, page 5:
"""
g
"""

Defined terms in these documents:
A note.

Question:
Why?)"));
}

}
}
