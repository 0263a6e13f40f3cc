/*
 * Pins down how placeholders are written, parsed and found in running text, and how a looser
 * search also catches those that are malformed but still carry a token.
 */
#include "models/placeholder.h"

#include "base/text.h"
#include "support/expect.h"

namespace quelmor {
namespace {

TEST(Placeholder, IsMadeFromTheEntrysTypeAndNumber) {
  EXPECT_EQ(placeholder::token(EntityType::Person, 1), "PERSON_1");
  EXPECT_EQ(placeholder::token(EntityType::Address, 12), "ADDR_12");
  EXPECT_EQ(placeholder::written("PERSON_1"), "[PERSON_1]");
  EXPECT_EQ(placeholder::written("PERSON_1", "first"), "[PERSON_1.first]");
}

TEST(Placeholder, ParsesOnlyItsOwnShape) {
  const struct {
    std::string_view inner, token, form;
  } placeholders[] = {{"PERSON_1", "PERSON_1", ""}, {"ADDR_12.first_last", "ADDR_12", "first_last"}};
  for (const auto& [inner, token, form] : placeholders) {
    const auto parts = placeholder::parse(inner);
    ASSERT_TRUE(parts) << inner;
    EXPECT_EQ(parts->token, token);
    EXPECT_EQ(parts->form, form);
  }
  // Most differ from a good one in a single point, such as case, a missing number or an empty
  // form. The newline has its own case because `$` in many regex engines also matches before a
  // last newline.
  for (std::string_view other : {"", "PERSON", "PERSON_", "person_1", "PERSON_1.", "PERSON_1.First",
                                 "PERSON_1 ", "PERSON_1.first.last", "PERSON_1\n", "1_PERSON", "PERSÖN_1"}) {
    EXPECT_FALSE(placeholder::parse(other)) << other;
  }
}

TEST(Placeholder, IsFoundInTextWithItsTokenAndForm) {
  const std::string text = "[PERSON_1.first] wrote to [ORG_2], not [ORG], [org_2], [ORG_3 ] or [[DATE_4]]";
  std::vector<std::string> found;
  for (const auto& match : placeholder::pattern().find_all(text)) {
    // A missing form shows as "-", which tells it from an empty one.
    found.push_back(text::concat(match.group(1)->text, "|", match.group(2) ? match.group(2)->text : "-"));
  }
  EXPECT_THAT(found, ElementsAre("PERSON_1|first", "ORG_2|-", "DATE_4|-"));
  for (const auto& match : placeholder::pattern().find_all(text)) {
    // What the pattern finds, the parser must accept once the brackets are cut off: "[ORG_2]"
    // becomes "ORG_2".
    EXPECT_TRUE(placeholder::parse(match.text.substr(1, match.text.size() - 2))) << match.text;
  }
}

TEST(Placeholder, AnythingThatBeginsLikeOneIsFoundLoosely) {
  // What decides whether an entry may be erased counts these too, so that no trace loses its meaning.
  const std::string text = "[person_1] [PERSON_2.] [PERSON_3.First] [ORG_4] but not [ORG_5 ] [ORG] [ORG_6";
  std::vector<std::string_view> found;
  for (const auto& match : placeholder::loose_pattern().find_all(text)) found.push_back(match.group(1)->text);
  // The token ends before the dot, whatever follows it. "[ORG_5 ]" and "[ORG_6" drop out because
  // neither a bracket nor a dot comes right after the number.
  EXPECT_THAT(found, ElementsAre("person_1", "PERSON_2", "PERSON_3", "ORG_4"));
  // Both beginnings go one character past the number, so a search for PERSON_1 does not hit
  // PERSON_12.
  EXPECT_THAT(placeholder::beginnings("PERSON_1"), ElementsAre("[PERSON_1]", "[PERSON_1."));
  EXPECT_EQ(placeholder::token_of("PERSON_1.first"), "PERSON_1");
  EXPECT_EQ(placeholder::token_of("PERSON_1"), "PERSON_1");
}

}
}
