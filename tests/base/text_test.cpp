/*
 * Checks the text, byte and regex helpers with non-ASCII and malformed input, where byte offsets,
 * character counts and UTF-16 units part ways.
 */
#include "base/text.h"

#include "base/bytes.h"
#include "base/regex.h"
#include "support/expect.h"

namespace quelmor {
namespace {

TEST(Text, SpaceAndCaseAreUnicodeProperties) {
  EXPECT_EQ(text::trim("\u00A0\t a b\u3000\n"), "a b");
  EXPECT_EQ(text::trim("\u2003"), "");
  EXPECT_THAT(text::words(" one\u00A0two  three"), ElementsAre("one", "two", "three"));
  EXPECT_THAT(text::lines("a\r\n\nb\n"), ElementsAre("a", "", "b"));
  // The last Σ becomes ς and not σ, since lower casing looks at the place in the word.
  EXPECT_EQ(text::lower("ÉCOLE ΟΔΟΣ"), "école οδος");
  EXPECT_EQ(text::upper("straße"), "STRASSE");
  EXPECT_EQ(text::nfc("e\u0301"), "é");
}

TEST(Text, TheThreeUnitsConvert) {
  const std::string_view sample = "aé😀b";
  EXPECT_EQ(text::count_chars(sample), 4u);
  EXPECT_EQ(text::count_utf16(sample), 5u);
  EXPECT_EQ(text::first_chars(sample, 3), "aé😀");
  EXPECT_EQ(text::last_chars(sample, 2), "😀b");
  // The four bytes of 😀 are 3 to 6, so offset 6 lies inside it and falls back to 3.
  EXPECT_EQ(text::floor_boundary(sample, 6), 3u);
  EXPECT_EQ(text::to_utf16(sample), u"aé😀b");
}

TEST(Text, MalformedBytesReadAsReplacementCharacters) {
  for (std::string_view bad : {"12345678\xC3", "\xC0\xAF", "\xED\xA0\x80", "\x80\x80\x80\x80\x80"}) {
    EXPECT_FALSE(text::is_utf8(bad));
    EXPECT_THAT(text::repaired(bad), EndsWith("\uFFFD"));
    EXPECT_EQ(text::last_chars(bad, 100), bad);
  }
}

TEST(Bytes, TextFormsGoBothWays) {
  for (auto [plain, base64] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo\xFF", "Zm9v/w=="}}) {
    EXPECT_EQ(to_base64(bytes_of(plain)), base64);
    EXPECT_EQ(chars_of(from_base64(base64).value()), plain);
  }
  EXPECT_EQ(to_hex(from_hex("00aBfF").value()), "00abff");
  EXPECT_FALSE(from_base64("Zg=") || from_base64("Z=g=") || from_hex("abc") || from_hex("0g"));
}

TEST(Regex, MatchesAreUnicodeAwareAndGiveByteOffsets) {
  const auto matches = Regex(R"(\b(\w+)(!)?)").find_all("né là!");
  ASSERT_THAT(matches, SizeIs(2));
  EXPECT_FALSE(matches[0].group(2));
  // é is two bytes, so "là" starts at byte 4 although it begins with the fourth character.
  EXPECT_EQ(matches[1].start, 4u);
  EXPECT_EQ(matches[1].group(1)->text, "là");
  EXPECT_FALSE(Regex("a$").is_match("a\n"));
  // The empty matches step over é as a whole, never between its two bytes.
  EXPECT_EQ(Regex("x*").replace_all("éb", "-"), "-é-b-");
}

TEST(Regex, AnEngineThatGivesUpIsAnErrorAndNotAMiss) {
  // The nested repetition can split the run of a in exponentially many ways before the ! fails it,
  // so a backtracking engine runs into its limit.
  EXPECT_EQ(ERROR_OF(Regex(R"(^(\w+\s?)+$)").is_match(std::string(60, 'a') + "!")).code, "dict.pattern");
  EXPECT_EQ(ERROR_OF(Regex("a").is_match("\xFF")).code, "dict.pattern");
  EXPECT_TRUE(Regex("^(?:a|bc)+$").is_match(std::string(200'000, 'a')));
}

}
}
