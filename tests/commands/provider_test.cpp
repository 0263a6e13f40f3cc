/*
 * Runs the provider commands against a stub server and reads the requests it received to learn
 * which key is in use, because the replies leave the key out. Adding an Anthropic or OpenAI
 * provider, or replacing a key, tries the key at the provider first, so what the stub is told to
 * answer decides whether the change is stored. Records live in the vault, so even a valid draft
 * needs it open.
 */
#include "base/ids.h"
#include "db/conversation.h"
#include "support/expect.h"
#include "support/stub_provider.h"
#include "support/test_core.h"

namespace quelmor {
namespace {

class ProviderCommandsTest : public test::CoreTest {
 protected:
  // The spaces around the name and the key must not be stored or sent: " Mine " is listed as
  // "Mine", and " first-key " arrives as "first-key".
  json::Value add(std::string_view kind, std::string_view api_key = " first-key ") {
    return call("provider_add", {{"name", " Mine "},
                                 {"kind", kind},
                                 {"base_url", provider.url()},
                                 {"region", "EU"},
                                 {"terms", "standard"},
                                 {"zero_retention", true},
                                 {"api_key", api_key}});
  }

  // Reads the x-api-key header of the latest request, so the record must be of a kind that sends
  // one, and no other request may come in between.
  std::string key_sent_by_a_test_of(const json::Value& record) {
    call("provider_test", {{"id", record["id"]}});
    return provider.requests().back().headers.find("x-api-key")->second;
  }

  test::StubProvider provider;
};

TEST_F(ProviderCommandsTest, AnAddedProviderIsListedWithoutItsKeyAndCanBeTested) {
  const json::Value record = add("anthropic");
  EXPECT_EQ(record["name"], "Mine");
  EXPECT_EQ(record["region"], "EU");
  EXPECT_THAT(call("provider_list").items(), ElementsAre(record));
  EXPECT_THAT(json::dump(record), Not(HasSubstr("key")));

  EXPECT_EQ(json::dump(call("provider_test", {{"id", record["id"]}})),
            R"({"ok":true,"models":["model-b","model-a"]})");
  EXPECT_EQ(key_sent_by_a_test_of(record), "first-key");

  provider.follows({.status = 401});
  EXPECT_EQ(ERROR_OF(key_sent_by_a_test_of(record)).code, "provider.auth");
  EXPECT_EQ(ERROR_OF(key_sent_by_a_test_of(add("ollama"))).code, "provider.unsupported");
  EXPECT_EQ(ERROR_OF(call("provider_test", {{"id", "none"}})).code, "provider.not_found");
}

TEST_F(ProviderCommandsTest, ASilentProviderDoesNotKeepTheVaultFromLocking) {
  const json::Value record = add("anthropic");
  provider.follows({.pause_at_once = true});
  // The thread is joined when the test ends, so resume must come before that, or the join would
  // wait on the paused request. The lock is asked for while that request hangs, so it has to
  // return without waiting for the answer.
  const std::jthread tester([&] { key_sent_by_a_test_of(record); });
  provider.wait_for_requests(2);  // the first tried the key as it was added
  call("vault_lock");
  provider.resume();
}

TEST_F(ProviderCommandsTest, ABadDraftIsRefusedEvenWhileTheVaultIsLocked) {
  call("vault_lock");
  // The draft is judged before the vault's state. Kinds are compared by case, and a key made of
  // spaces alone, the no-break one included, counts as missing.
  EXPECT_EQ(ERROR_OF(add("OpenAI")).code, "provider.kind");
  EXPECT_EQ(ERROR_OF(add("openai", " \u00A0")).code, "provider.key");
  EXPECT_EQ(ERROR_OF(add("openai")).code, "vault.locked");
}

TEST_F(ProviderCommandsTest, AnUpdateChangesOnlyWhatItNames) {
  const json::Value record = add("anthropic");
  const json::Value& id = record["id"];
  // The kind stays as it was added, and a null name or a blank key means no change.
  EXPECT_EQ(call("provider_update", {{"id", id}, {"kind", "google"}, {"name", nullptr}, {"api_key", " "}}),
            record);
  // One bad field refuses the whole update: the key x sent along with the blank name is not
  // stored, as the check for first-key below shows.
  EXPECT_EQ(ERROR_OF(call("provider_update", {{"id", id}, {"name", " "}, {"api_key", "x"}})).code,
            "provider.name");
  EXPECT_EQ(ERROR_OF(call("provider_update", {{"id", "none"}})).code, "provider.not_found");
  EXPECT_EQ(key_sent_by_a_test_of(record), "first-key");

  call("provider_update", {{"id", id}, {"api_key", "second-key\n"}});
  EXPECT_EQ(key_sent_by_a_test_of(record), "second-key");

  // A blank address clears the field, unlike a blank key, which leaves the old one.
  const auto changed =
      call("provider_update", {{"id", id}, {"base_url", " "}, {"region", "us"}, {"zero_retention", false}});
  EXPECT_EQ(changed.find("base_url"), nullptr);
  EXPECT_EQ(changed["region"], "us");
  EXPECT_EQ(changed["zero_retention"], false);
  EXPECT_THAT(call("provider_list").items(), ElementsAre(changed));
}

TEST_F(ProviderCommandsTest, AKeyTheProviderRefusesIsNeitherAddedNorPutInPlaceOfOneThatWorks) {
  const json::Value record = add("anthropic");
  const json::Value& id = record["id"];
  // The stub's rule holds this by reference, so setting it to 403 further down changes the later
  // answers.
  int refusal = 401;
  provider.decides([&](const test::StubProvider::Received& request) {
    // Comparing the end of each value finds the key even behind a prefix, whichever header the
    // kind puts it in.
    const bool wrong = std::ranges::any_of(
        request.headers, [](const auto& header) { return header.second.ends_with("wrong-key"); });
    return test::StubProvider::Script{.status = wrong ? refusal : 200};
  });

  const AppError replacing =
      ERROR_OF(call("provider_update", {{"id", id}, {"name", "Renamed"}, {"api_key", "wrong-key"}}));
  EXPECT_EQ(replacing.code, "provider.auth");
  EXPECT_EQ(replacing.message,
            "Not saved, and the key in use stays. The provider answered with status 401: it does not accept "
            "this key. Check that it is whole and that it is this provider's.");
  EXPECT_THAT(call("provider_list").items(), ElementsAre(record));
  EXPECT_EQ(key_sent_by_a_test_of(record), "first-key");

  refusal = 403;
  EXPECT_THAT(ERROR_OF(add("openai", "wrong-key")).message,
              StartsWith("Not saved. The provider answered with status 403: it does not accept this key."));
  EXPECT_THAT(call("provider_list").items(), ElementsAre(record));

  // A provider that cannot answer for now says nothing of the key, which is kept as asked.
  provider.follows({.status = 503});
  call("provider_update", {{"id", id}, {"api_key", "second-key"}});
  provider.follows({});
  EXPECT_EQ(key_sent_by_a_test_of(record), "second-key");
}

TEST_F(ProviderCommandsTest, TheRelaysCredentialCannotBePointedElsewhere) {
  const test::StubProvider relay;
  const test::ScopedVariable address("TW_RELAY_URL", relay.url());
  const test::ScopedVariable credential("TW_RELAY_CREDENTIAL", "relay-secret");
  const json::Value record = add("quelmor", "");
  // The draft said EU, which an Anthropic record keeps as written; the relay's record has its own
  // value, and the update below cannot change it or the address.
  EXPECT_EQ(record["region"], "eu");
  EXPECT_EQ(call("provider_update", {{"id", record["id"]}, {"base_url", provider.url()}, {"region", "us"}}),
            record);

  call("provider_test", {{"id", record["id"]}});
  // The single request is that of provider_test, so adding the relay's record sent none, whereas
  // adding an Anthropic provider tries its key at once.
  EXPECT_THAT(relay.requests(), SizeIs(1));
  EXPECT_THAT(provider.requests(), IsEmpty());
}

TEST_F(ProviderCommandsTest, AProviderThatWasUsedCanBeRemoved) {
  const std::string id(add("openai")["id"].text());
  const Conversation chat{.id = ids::new_id(), .workspace_id = workspace_id, .provider_id = id};
  state.with_conn([&](db::Connection& conn) { db::conversation::insert(conn, chat); });

  call("provider_delete", {{"id", id}});
  // Deleting a provider that is already gone is no error.
  call("provider_delete", {{"id", id}});
  EXPECT_THAT(call("provider_list").items(), IsEmpty());
  const auto kept = state.with_conn(
      [&](db::Connection& conn) { return db::conversation::get(conn, workspace_id, chat.id); });
  // The conversation outlives its provider and merely loses the reference to it.
  EXPECT_EQ(kept.value().provider_id, std::nullopt);
}

}
}
