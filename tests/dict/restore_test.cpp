/*
 * Turns placeholders in a streamed answer back into the values a workspace's dictionary holds, and
 * compares the result with the expected text. The token map is read when a buffer is built, so
 * tests that edit the dictionary ask for a new buffer afterwards. Text may stay in the buffer
 * between pushes until take_pending hands it over.
 */
#include "dict/restore.h"

#include "dict/dictionary_test.h"

namespace quelmor::dict {
namespace {

class Restore : public DictionaryTest {
 protected:
  Restore() {
    know(Person, "Zoë Smith");
    know(Email, "zoe@example.com");
  }

  restore::RestoreBuffer buffer() { return restore::RestoreBuffer(restore::token_map(conn, workspace_id)); }
};

TEST_F(Restore, GivesTheSameTextWhereverTheStreamIsCut) {
  // "Dr." directly before a placeholder leaves only the last name; "Sir", a "dr" that ends another
  // word, and a "Dr" thirty spaces away do not.
  const std::string far(30, ' '), overlong = "[" + std::string(40, 'A') + "]";
  const std::string answer = "É [PERSON_1], Dr. [PERSON_1], Sir [PERSON_1], Ædr [PERSON_1], Dr" + far +
                             "[PERSON_1] [[PERSON_1.first]][EMAIL_1] [PERSON_1 ] [é] " + overlong + " [PERS";
  const std::string expected = "É Zoë Smith, Dr. Smith, Sir Zoë Smith, Ædr Zoë Smith, Dr" + far +
                               "Zoë Smith [Zoë]zoe@example.com [PERSON_1 ] [é] " + overlong + " [PERS";
  const auto fresh = buffer();
  for (size_t first = 0; first <= answer.size(); ++first) {
    // Starting at first makes the middle piece empty when both cuts coincide.
    for (size_t second = first; second <= answer.size(); ++second) {
      auto restorer = fresh;
      std::string shown = restorer.push(answer.substr(0, first));
      shown += restorer.push(answer.substr(first, second - first));
      shown += restorer.push(answer.substr(second));
      ASSERT_EQ(shown + restorer.take_pending(), expected) << "cut at " << first << " and " << second;
    }
  }
}

TEST_F(Restore, ReportsWhatItRestoredAndWhatItDidNotKnow) {
  auto restorer = buffer();
  // An unknown form of a known person still gives the whole value, yet counts as unknown.
  EXPECT_EQ(restorer.push("[PERSON_9] [PERSON_1.nickname] [PERSON_9] [note] [1] [person_1]"),
            "[PERSON_9] Zoë Smith [PERSON_9] [note] [1] [person_1]");
  EXPECT_THAT(restorer.unknown_tokens(), ElementsAre("PERSON_9", "PERSON_1.nickname"));
  // The bare PERSON_1 is listed too, although only its form was in the text.
  EXPECT_EQ(restorer.restorations(),
            (restore::TokenMap{{"PERSON_1", "Zoë Smith"}, {"PERSON_1.nickname", "Zoë Smith"}}));
}

TEST_F(Restore, ARetiredEntryComesBackButAnErasedOneDoesNot) {
  assign::retire(conn, workspace_id, entry("EMAIL_1").id);
  db::entity::erase(conn, workspace_id, entry("PERSON_1").id, "2030-01-01T00:00:00.000Z");
  EXPECT_EQ(buffer().push("[EMAIL_1] [PERSON_1] [PERSON_1.last]"),
            "zoe@example.com [PERSON_1] [PERSON_1.last]");
}

TEST_F(Restore, TheMapFollowsTheDictionaryFromOneAnswerToTheNext) {
  EXPECT_EQ(buffer().push("[EMAIL_1] [PERSON_1.last]"), "zoe@example.com Smith");

  know(Org, "Acme Ltd");
  db::entity::set_canonical_value(conn, workspace_id, entry("EMAIL_1").id, "zoe@example.org");
  db::entity::erase(conn, workspace_id, entry("PERSON_1").id, "2030-01-01T00:00:00.000Z");
  // The entry is visible inside its transaction and must be gone after the rollback.
  EXPECT_THROW(conn.transaction([&] {
    know(Location, "Kraków");
    EXPECT_EQ(buffer().push("[LOCATION_1]"), "Kraków");
    throw std::runtime_error("undone");
  }),
               std::runtime_error);

  EXPECT_EQ(buffer().push("[ORG_1] [EMAIL_1] [PERSON_1.last] [LOCATION_1]"),
            "Acme Ltd zoe@example.org [PERSON_1.last] [LOCATION_1]");
}

}
}
