// The three ways of erasing dictionary entries, seen from the chats that used them.
#include "base/text.h"
#include "support/connected_core.h"

namespace quelmor {
namespace {

class ErasedNames : public testing::Test, public test::ConnectedCore {
 protected:
  ErasedNames() {
    use_stub_service();
    service.knows("Bob Marsh", EntityType::Person);
  }

  // A new conversation of one question and its answer, which the provider writes with placeholders.
  std::string chat(std::string_view question, std::string answer) {
    const std::string id(in_workspace("conversation_create")["id"].text());
    provider.answers({std::move(answer)});
    const auto sent =
        call("chat_send",
             {{"conversation_id", id}, {"text", question}, {"provider_id", provider_id}, {"model", "m"}});
    shell.wait_for(sent["stream_channel"].text(),
                   [](const json::Value& event) { return event["kind"] != "delta"; });
    return id;
  }

  // What the window shows of a conversation: its title in the list and when opened, and its messages.
  std::vector<std::string> shown(const std::string& id) {
    std::vector<std::string> texts;
    const json::Value list = in_workspace("conversation_list");
    for (const json::Value& listed : list.items()) {
      if (listed["id"].text() == id) texts.emplace_back(listed["title"].text());
    }
    const json::Value opened = call("conversation_get", {{"id", id}});
    texts.emplace_back(opened["conversation"]["title"].text());
    for (const json::Value& message : opened["messages"].items())
      texts.emplace_back(message["content_real"].text());
    return texts;
  }

  // Whether the name is anywhere in what the chat commands give, in any case.
  bool anywhere(std::string_view name, const std::string& id) {
    const std::string replies =
        json::dump(in_workspace("conversation_list")) + json::dump(call("conversation_get", {{"id", id}}));
    return text::contains(text::lower(replies), name);
  }

  // An entry that a document and a chat share.
  std::string ann_in_a_document_and_a_chat() {
    service.knows("Ann Lee", EntityType::Person);
    const std::string document = add_document("a.txt", "Ann Lee signs.");
    chat_id = chat("Does ANN LEE sign for Bob Marsh?", "[PERSON_1.first] signs; [PERSON_2] does not.");
    EXPECT_THAT(shown(chat_id),
                ElementsAre("Does ANN LEE sign for Bob Marsh?", "Does ANN LEE sign for Bob Marsh?",
                            "Does ANN LEE sign for Bob Marsh?", "Ann signs; Bob Marsh does not."));
    return document;
  }

  std::string chat_id;
};

TEST_F(ErasedNames, DeletingADocumentWithItsChatNamesLeavesTheirPlaceholdersInTheChats) {
  const std::string document = ann_in_a_document_and_a_chat();
  in_workspace("document_delete", {{"id", document}, {"erase_chat_names", true}});

  EXPECT_THAT(
      shown(chat_id),
      ElementsAre("Does [PERSON_1] sign for Bob Marsh?", "Does [PERSON_1] sign for Bob Marsh?",
                  "Does [PERSON_1] sign for Bob Marsh?", "[PERSON_1.first] signs; Bob Marsh does not."));
  EXPECT_FALSE(anywhere("ann", chat_id));
}

TEST_F(ErasedNames, ReadingADocumentAgainLeavesAPlaceholderForANameThatItNoLongerHas) {
  const std::string id = chat("Does Ann Lee sign for Bob Marsh?", "She does; [PERSON_1] does not.");
  service.knows("Ann Lee", EntityType::Person);
  const std::string document = add_document("a.txt", "Ann Lee signs.");

  service.extracts("a.txt", {"txt", {"Nobody signs."}});
  EXPECT_EQ(in_workspace("document_reindex", {{"id", document}})["identities_removed"], 1);
  EXPECT_THAT(shown(id),
              ElementsAre("Does [PERSON_2] sign for Bob Marsh?", "Does [PERSON_2] sign for Bob Marsh?",
                          "Does [PERSON_2] sign for Bob Marsh?", "She does; Bob Marsh does not."));
}

TEST_F(ErasedNames, DeletingTheWholeDictionaryLeavesOnlyPlaceholdersInTheChats) {
  ann_in_a_document_and_a_chat();
  const std::string unnamed = chat("Who signs?", "Nobody.");
  in_workspace("dict_delete_all");

  EXPECT_THAT(
      shown(chat_id),
      ElementsAre("Does [PERSON_1] sign for [PERSON_2]?", "Does [PERSON_1] sign for [PERSON_2]?",
                  "Does [PERSON_1] sign for [PERSON_2]?", "[PERSON_1.first] signs; [PERSON_2] does not."));
  EXPECT_FALSE(anywhere("ann", chat_id) || anywhere("marsh", chat_id));
  EXPECT_THAT(shown(unnamed), ElementsAre("Who signs?", "Who signs?", "Who signs?", "Nobody."));
}

TEST_F(ErasedNames, AnEraseThatFailsLeavesTheChatsAsTheyWere) {
  const std::string document = ann_in_a_document_and_a_chat();
  const auto before = shown(chat_id);
  state.with_conn([](db::Connection& conn) {
    conn.execute_script(
        "CREATE TEMP TRIGGER broken BEFORE UPDATE ON entity BEGIN SELECT RAISE(FAIL, ''); END");
  });

  EXPECT_EQ(ERROR_OF(in_workspace("document_delete", {{"id", document}, {"erase_chat_names", true}})).code,
            "db");
  EXPECT_EQ(ERROR_OF(in_workspace("dict_delete_all")).code, "db");
  EXPECT_EQ(shown(chat_id), before);
}

}
}
