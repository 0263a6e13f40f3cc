#include "base/text.h"
#include "chat/conversations.h"
#include "db/message.h"
#include "support/expect.h"
#include "support/test_core.h"

namespace quelmor {
namespace {

class ConversationCommandsTest : public test::CoreTest {
 protected:
  json::Value create(json::Object args = {}) {
    args.emplace_back("workspace_id", workspace_id);
    return call("conversation_create", args);
  }
};

TEST_F(ConversationCommandsTest, ATitleIsKeptAsGivenAndNoneIsANewChat) {
  EXPECT_EQ(create()["title"], "New chat");
  EXPECT_EQ(create({{"title", nullptr}})["title"], "New chat");
  EXPECT_EQ(create({{"title", "  Lease  "}})["title"], "  Lease  ");
  const json::Value blank = create({{"title", ""}});
  EXPECT_EQ(blank["title"], "");
  EXPECT_EQ(blank["created_at"], blank["updated_at"]);
  EXPECT_EQ(blank.find("provider_id"), nullptr);

  EXPECT_EQ(ERROR_OF(call("conversation_create", {{"workspace_id", "none"}})).code, "db");
}

TEST_F(ConversationCommandsTest, TheNewestComesFirstAndAnEmptyOneOpensEmpty) {
  const json::Value first = create(), second = create();
  EXPECT_EQ(json::dump(call("conversation_list", {{"workspace_id", workspace_id}})),
            json::dump(json::Array{json::Object{{"id", second["id"]},
                                                {"workspace_id", workspace_id},
                                                {"title", "New chat"},
                                                {"updated_at", second["updated_at"]}},
                                   json::Object{{"id", first["id"]},
                                                {"workspace_id", workspace_id},
                                                {"title", "New chat"},
                                                {"updated_at", first["updated_at"]}}}));
  EXPECT_THAT(call("conversation_list", {{"workspace_id", "none"}}).items(), IsEmpty());

  EXPECT_EQ(json::dump(call("conversation_get", {{"id", first["id"]}})),
            text::concat(R"({"conversation":)", json::dump(first), R"(,"messages":[],"replacements":{},)",
                         R"("documents":{}})"));
}

TEST_F(ConversationCommandsTest, OnlyWhatExistsCanBeOpenedOrRemoved) {
  const json::Value id = create()["id"];
  call("conversation_delete", {{"id", id}});
  for (const char* command : {"conversation_delete", "conversation_get"}) {
    EXPECT_EQ(ERROR_OF(call(command, {{"id", id}})).code, "chat.not_found") << command;
  }
  call("vault_lock");
  EXPECT_EQ(ERROR_OF(call("conversation_list", {{"workspace_id", workspace_id}})).code, "vault.locked");
}

TEST_F(ConversationCommandsTest, AChatMadeForAQuestionThatNeverLeftGoesWithTheLock) {
  const std::string left(create()["id"].text()), asked(create()["id"].text());
  state.with_conn([&](db::Connection& conn) {
    db::message::insert(conn, {.id = "question",
                               .conversation_id = asked,
                               .workspace_id = workspace_id,
                               .content_real = "Is bluebird on time?",
                               .created_at = "2026-01-01T00:00:00.000Z"});
  });
  call("vault_lock");
  unlock();

  std::vector<std::string> kept;
  const json::Value listed = call("conversation_list", {{"workspace_id", workspace_id}});
  for (const json::Value& summary : listed.items()) kept.emplace_back(summary["id"].text());
  EXPECT_THAT(kept, ElementsAre(asked));
  EXPECT_EQ(ERROR_OF(call("conversation_get", {{"id", left}})).code, "chat.not_found");
}

TEST(ConversationTitle, IsTheStartOfTheFirstLine) {
  const std::string sixty(60, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {"  Hello\r\nand more", "Hello"},
      {sixty, sixty},
      {sixty + "é", sixty + "…"},
      {" \u00A0\nHello", "New chat"},
      {"ä" + sixty, "ä" + sixty.substr(1) + "…"},
  };
  for (const auto& [question, title] : cases) EXPECT_EQ(chat::title_from(question), title) << question;
}

}
}
