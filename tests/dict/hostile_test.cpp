/*
 * Runs detection over texts built to strain its patterns, and over bytes that are not valid text.
 */
#include "dict/defined.h"
#include "dict/dictionary_test.h"
#include "dict/hostile_texts.h"

namespace quelmor::dict {
namespace {

using Hostile = DictionaryTest;

// A pattern that backtracks without bound makes the engine give up, which throws.
TEST_F(Hostile, TextsAreSearchedToTheirEnd) {
  for (const auto& [name, text] : hostile_texts(20'000)) {
    SCOPED_TRACE(name);
    // The phone number stands at the very end, so finding it proves that the search got through
    // everything before it.
    EXPECT_THAT(sent(text + "\n+44 20 7946 0000"), EndsWith("\n[PHONE_1]"));
    for (EntityType type : {Person, Org, Date, Id, Url}) {
      // The whole text is also given as one guess of each type, which sends it through the filters
      // too.
      EXPECT_NO_THROW(detect_given(text, policy, {{text, 0, text.size(), 1, SpanSource::Guess, type}}, {}));
    }
    EXPECT_THAT(defined::definitions(text), IsEmpty());
  }
}

TEST_F(Hostile, TextThatCannotBeSearchedIsAnErrorAndNotClean) {
  // The byte FF never occurs in UTF-8. An empty result would pass for a text without private
  // values.
  EXPECT_EQ(ERROR_OF(detect_local("ann@example.com \xFF", policy)).code, "dict.pattern");
}

}
}
