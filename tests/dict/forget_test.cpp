/*
 * Checks that erasing dictionary entries also removes their names from stored chats, where each
 * name gives way to its placeholder. A test first builds the dictionary, then stores chats that
 * use the real names, then forgets some or all entries and reads the chats back. The order in
 * which entries are made matters, because the expected placeholders carry their numbers.
 */
#include "dict/forget.h"

#include "base/ids.h"
#include "db/conversation.h"
#include "db/message.h"
#include "dict/dictionary_test.h"
#include "lexicon/keys.h"

namespace quelmor::dict {
namespace {

class Forget : public DictionaryTest {
 protected:
  // A conversation of one message, titled with its text as the first question titles it.
  std::string chat(std::string text) {
    // One id serves both the conversation and its message, so shown needs nothing else to find the
    // two.
    const std::string id = ids::new_id();
    db::conversation::insert(conn, {.id = id, .workspace_id = workspace_id, .title = text});
    db::message::insert(
        conn, {.id = id, .conversation_id = id, .workspace_id = workspace_id, .content_real = text});
    return id;
  }

  std::string shown(const std::string& id) {
    const auto message = db::message::list(conn, workspace_id, id).at(0).content_real;
    // The title repeats the message, so a name erased only from the message would still stand in
    // the list of chats.
    EXPECT_EQ(db::conversation::get(conn, workspace_id, id)->title, message);
    return message;
  }
};

TEST_F(Forget, AnErasedEntryLeavesTheChatsAsItsPlaceholderWhereverTheDictionaryFindsIt) {
  const Entity ann = know(Person, "Ann Lee");
  db::entity::add_form(conn, workspace_id, ann.id, "Annie Lee", lexicon::value_key);
  const Entity acme = know(Org, "Acmeworks Ltd");
  const Entity merged = know(Misc, "Project Lee");
  // "Project Lee" now belongs to Ann and must be replaced by her placeholder, not by one of its
  // own.
  db::entity::set_merged_into(conn, workspace_id, merged.id, ann.id);
  know(Person, "Bob Marsh");
  const Entity carl = know(Person, "Carl Zorn");
  // Carl is the third person, after Ann and Bob, hence [PERSON_3]. Being retired must not protect
  // his name from erasure.
  assign::retire(conn, workspace_id, carl.id);

  const std::pair<std::string, std::string> cases[] = {
      {"ANN LEE met Bob Marsh.", "[PERSON_1] met Bob Marsh."},
      {"carl zorn, whom the dictionary no longer matches.",
       "[PERSON_3], whom the dictionary no longer matches."},
      {"Ms Lee left, then Ann.", "Ms [PERSON_1.last] left, then [PERSON_1.first]."},
      {"Annie Lee’s turn.", "[PERSON_1]’s turn."},
      {"ACMW pays.", "[ORG_1] pays."},
      {"Acmeworks Ltd pays.", "[ORG_1] pays."},
      {"Under project lee, wholly.", "Under [PERSON_1], wholly."},
      {"Annlee and LeeAnn are other words.", "Annlee and LeeAnn are other words."},
      {"Bob Marsh asks [PERSON_9].", "Bob Marsh asks [PERSON_9]."},
  };
  std::vector<std::string> chats;
  for (const auto& [text, _] : cases) chats.push_back(chat(text));

  // Bob is not in the list, so his name stays readable in the same messages.
  forget_in_chats(conn, workspace_id, std::vector{ann.id, acme.id, carl.id});
  for (size_t i = 0; i < chats.size(); ++i) EXPECT_EQ(shown(chats[i]), cases[i].second) << cases[i].first;
}

TEST_F(Forget, ErasingEverythingLeavesNoKnownNameAndTouchesOnlyWhatChanges) {
  know(Person, "Ann Lee");
  know(Location, "Zorbton");
  assign::retire(conn, workspace_id, know(Person, "Carl Zorn").id);
  const std::string named = chat("Ann Lee flew to ZORBTON with Carl Zorn.");
  // The curly apostrophe shows whether a chat without names was rewritten, since the canonical
  // form would straighten it.
  const std::string plain = chat("Nothing here, \u2019twas said.");

  forget_all_in_chats(conn, workspace_id);
  EXPECT_EQ(shown(named), "[PERSON_1] flew to [LOCATION_1] with [PERSON_2].");
  EXPECT_EQ(shown(plain), "Nothing here, \u2019twas said.");
}

}
}
