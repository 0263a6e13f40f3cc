#include <future>
#include <latch>

#include "base/text.h"
#include "support/driver.h"
#include "support/stub_service.h"
#include "support/test_core.h"

namespace quelmor {
namespace {

using commands::Reply;

struct GreetArgs {
  std::string name;
};
BOOST_DESCRIBE_STRUCT(GreetArgs, (), (name))

std::string greet(AppState&, const std::optional<GreetArgs>& args) {
  return "Hello " + (args ? args->name : "nobody");
}

void stumble(AppState&) {
  throw std::out_of_range("a client's name");
}

using DispatcherTest = test::CoreTest;

TEST_F(DispatcherTest, EveryCallIsAnswered) {
  core.dispatcher().add("greet", greet);
  core.dispatcher().add("stumble", stumble);
  const struct {
    std::string command, payload, reply;
  } cases[] = {
      {"greet", R"({"args":["Ann"]})", R"("Hello Ann")"},
      {"greet", "{}", R"("Hello nobody")"},
      {"vault_touch", "never read", "null"},
      {"greet ", "{}", R"("The command \"greet \" was not found.")"},
      {"settings_set", "{}",
       R"x("The \"args\" of \"settings_set\" could not be read (expected an object).")x"},
      {"greet", std::string(100'000, '['),
       R"x("The \"args\" of \"greet\" could not be read (JSON nested too deeply).")x"},
      {"stumble", "{}",
       R"({"code":"app.internal","message":"Something unexpected went wrong. Please try again."})"},
  };
  for (const auto& [command, payload, reply] : cases) {
    EXPECT_EQ(core.dispatcher().dispatch(state, command, payload).body, reply);
  }
}

// The page builds against types written from the dispatcher's own list of commands, so this test
// takes its list from there too.
TEST_F(DispatcherTest, EveryCommandAnswersWhateverItIsGiven) {
  test::StubService service;
  state.use_detector(service.client());
  ASSERT_THAT(core.dispatcher().names(), Contains("vault_lock"));

  // In byte order, so that "vault_lock" comes late, and the commands after it find the vault locked.
  for (const std::string& name : core.dispatcher().names()) {
    for (const char* payload : {"{}", R"({"args":{}})", R"({"args":[]})"}) {
      const Reply reply = core.dispatcher().dispatch(state, name, payload);
      if (reply.kind == Reply::Kind::Bytes) continue;
      EXPECT_NO_THROW(json::parse(reply.body)) << name << " " << payload;
    }
  }
}

TEST_F(DispatcherTest, ArgumentsGivenInOrderMayEndBeforeTheirOptionalMembers) {
  test::StubService service;
  state.use_detector(service.client());
  const std::string provider(call("provider_add", {{"name", "P"},
                                                   {"kind", "ollama"},
                                                   {"region", "local"},
                                                   {"terms", ""},
                                                   {"zero_retention", true},
                                                   {"api_key", "sk-key"}})["id"]
                                 .text());
  const std::string workspace = json::dump(workspace_id);
  for (const auto& [command, args] : {std::pair{"document_find", "[" + workspace + ",\"rent\"]"},
                                      {"conversation_create", "[" + workspace + "]"},
                                      {"dict_list", "[" + workspace + "]"},
                                      {"dict_link_name", "[" + workspace + ",\"Ann Lee\",\"PERSON\"]"},
                                      {"provider_update", "[\"" + provider + "\",\"Renamed\"]"}}) {
    const Reply reply = core.dispatcher().dispatch(state, command, text::concat(R"({"args":)", args, "}"));
    EXPECT_EQ(reply.kind, Reply::Kind::Json) << command << ": " << reply.body;
  }
  EXPECT_EQ(call("provider_list")[0]["name"], "Renamed");
}

TEST_F(DispatcherTest, AHundredBlockedCommandsDoNotDelayTheNext) {
  std::atomic<int> answered = 0;
  state.with_conn([&](db::Connection&) {
    for (int i = 0; i < 100; ++i) core.call("workspace_list", "{}", [&](Reply) { ++answered; });
    const auto next = std::make_shared<std::promise<Reply>>();
    core.call("vault_list", "{}", [next](Reply reply) { next->set_value(reply); });
    EXPECT_EQ(next->get_future().get().kind, Reply::Kind::Json);
    EXPECT_EQ(answered, 0);
  });
  settle();
  EXPECT_EQ(answered, 100);
}

TEST(Driver, SpeaksItsProtocolAndSurvivesBadLines) {
  test::Driver driver;
  const auto next_line = [&] {
    return json::dump(driver.read_until([](const json::Value&) { return true; }));
  };

  driver.send_line(R"({"dialog":"/some/path"})");
  for (const char* reply : {R"({"id":7,"ok":{"path":"/some/path"}})", R"({"id":7,"ok":{}})"}) {
    driver.send_line(R"({"id":7,"cmd":"vault_pick_existing"})");
    EXPECT_EQ(next_line(), R"({"dialog":{"kind":"folder","title":"Open a vault","name":""}})");
    EXPECT_EQ(next_line(), reply);
  }
  driver.send_line("{\"id\":8,\"cmd\":\"vault_open\",\"payload\":\"\xFF\"}");
  EXPECT_THAT(next_line(), StartsWith(R"({"id":8,"error":"The call could not be read)"));
  driver.send_line(R"({"id":9,"cmd":"settings_get","payload":{}})");
  EXPECT_EQ(next_line(), R"({"id":9,"error":{"code":"vault.locked","message":"The vault is locked."}})");

  EXPECT_EQ(driver.finish(), 0);
  EXPECT_EQ(driver.standard_error(), "");
}

}
}
