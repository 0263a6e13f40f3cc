// An answer that the program never saw to its end, because it was killed meanwhile.
#include "support/driver.h"
#include "support/stub_provider.h"
#include "support/stub_service.h"
#include "support/test_vault.h"

namespace quelmor::test {
namespace {

TEST(KilledWhileAnswering, TheRequestIsRecordedAsInterruptedAtTheNextOpen) {
  const TempFolder folder;
  StubProvider provider;
  const fs::path program = bundle_with_stub_service(folder / "bundle");
  const json::Object vault{{"path", (folder / "test.vault").string()}, {"passphrase", kPassphrase}};

  Driver killed(program);
  killed.call("vault_create", vault);
  const json::Value workspace_id = killed.call("workspace_list")[0]["id"];
  const json::Value provider_id = killed.call("provider_add", {{"name", "Stub"},
                                                               {"kind", "openai_compatible"},
                                                               {"base_url", provider.url()},
                                                               {"region", "eu"},
                                                               {"terms", ""},
                                                               {"zero_retention", false},
                                                               {"api_key", "sk-stub-key"}})["id"];
  const json::Object question{
      {"conversation_id", killed.call("conversation_create", {{"workspace_id", workspace_id}})["id"]},
      {"text", "Hello"},
      {"provider_id", provider_id},
      {"model", "m"}};
  const json::Value answered = killed.call("chat_send", question)["stream_channel"];
  killed.read_until([&](const json::Value& line) {
    return line["event"] == answered && line["payload"]["kind"] == "done";
  });
  provider.follows({.pause_at_once = true});
  killed.call("chat_send", question);
  provider.wait_for_requests(2);
  killed.kill();

  Driver again(program);
  again.call("vault_open", vault);
  const json::Value entries = again.call("audit_list", {{"workspace_id", workspace_id}})["entries"];
  ASSERT_THAT(entries.items(), SizeIs(2));
  EXPECT_EQ(entries[0]["outcome"], "completed");
  EXPECT_FALSE(entries[0].find("outcome_reason"));
  EXPECT_EQ(entries[1]["outcome"], "failed");
  EXPECT_EQ(entries[1]["outcome_reason"], "interrupted");
}

}
}
