/*
 * Exports small documents to PDF and judges them by what other programs read back. Each test hands
 * blocks to Printed, which writes the PDF to its own temporary folder and has qpdf check it; the
 * test then compares the words, positions, document facts or font names reported by pdftotext,
 * pdfinfo and pdffonts. These programs must be installed where the tests run, and each query
 * starts one afresh. Positions are in points from the top left corner, so a larger top stands
 * lower on the page.
 */
#include "export/pdf.h"

#include <future>

#include "fixture.h"
#include "platform/process.h"
#include "support/temp_folder.h"

namespace quelmor::exports {
namespace {

// A4 is 595.3 by 841.9 points and the margins are 72, one inch: 595.3 - 72 = 523.3 and 841.9 - 72
// = 769.9.
constexpr double kLeftEdge = 72, kRightEdge = 523.3, kBottomEdge = 769.9;

// A PDF as other programs read it; making one fails the test unless the file is sound.
class Printed {
 public:
  // The text is kept as pdftotext escapes it for its markup, so "&" in the document would be found
  // here as "&amp;".
  struct Word {
    std::string text;
    double left, right, top;
  };

  // qpdf also exits with a code other than 0 for mere warnings, so a file that readers would
  // quietly repair fails the test too.
  explicit Printed(const Blocks& blocks, const Look& look = {}, std::string_view title = "") {
    test::write_file(file_, chars_of(pdf::pdf_with(title, blocks, look)));
    output_of("qpdf", {"--check", file_});
  }

  // The words of each page, a blank between them.
  std::vector<std::string> pages() const {
    std::vector<std::string> pages;
    // pdftotext ends each page with a form feed, so a page without words still yields an empty
    // string. Splitting into words and joining them again removes line breaks, which keeps the
    // expected strings independent of where lines wrap.
    for (const std::string& page : captures(R"(([^\f]*)\f)", output_of("pdftotext", {"-raw", file_, "-"}))) {
      pages.push_back(text::join(text::words(page), " "));
    }
    return pages;
  }

  // Words of all pages come in one list without their page, so tops can be compared only between
  // words known to share a page.
  std::vector<Word> words() const {
    static const Regex kWord(R"re(<word xMin="(.*?)" yMin="(.*?)" xMax="(.*?)".*?>(.*?)<)re");
    const std::string boxes = output_of("pdftotext", {"-bbox", file_, "-"});
    std::vector<Word> words;
    for (const Regex::Match& match : kWord.find_all(boxes)) {
      const auto number = [&](int group) {
        return text::to_number<double>(match.group(group)->text).value();
      };
      words.push_back({std::string(match.group(4)->text), number(1), number(3), number(2)});
    }
    return words;
  }

  // Finds the first word that matches exactly. When there is none, the index equals the size and
  // at() throws, which ends the test instead of reading past the list.
  Word operator[](std::string_view text) const {
    const std::vector<Word> all = words();
    return all.at(std::ranges::find(all, text, &Word::text) - all.begin());
  }

  std::string info() const { return output_of("pdfinfo", {file_}); }
  std::string fonts() const { return output_of("pdffonts", {file_}); }

 private:
  static std::string output_of(const char* program, std::vector<std::string> args) {
    const process::Outcome outcome = process::run({program, std::move(args)}, "").value();
    EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
    return outcome.output;
  }

  // Must stay above file_, whose initializer uses it; both are ready before the constructor's body
  // writes the file.
  test::TempFolder folder_;
  std::string file_ = folder_ / "printed.pdf";
};

// The vector holds views of the one text, and join makes the copies: "ab" three times gives
// "ababab".
std::string repeated(std::string_view text, size_t times) {
  return text::join(std::vector(times, text), "");
}

// Characters that mean something in markup must come out literally. The empty table and the rule
// add no words, the tab in the code reads as a blank, and a document of one page carries no page
// number.
TEST(Pdf, TheTextReadsBackAsItWasGiven) {
  const std::string line = "<b>office</b> #let *x* $5 &amp; Zoë 保密协议";
  const Printed printed({heading(1, "Terms"), paragraph(line), table({{}}), Rule(), Code{"a\tb"}}, {},
                        "Q3: é/1");
  EXPECT_THAT(printed.pages(), ElementsAre("Terms " + line + " a b"));
  EXPECT_THAT(printed.info(), AllOf(HasSubstr("Q3: é/1"), HasSubstr("Quelmor AI"), HasSubstr("(A4)")));
}

// In a paragraph that begins with Latin text only the Arabic pair swaps places, giving one, ت, ب,
// two from the left. In one that begins with Arabic the whole line runs from the right, so its
// first letter stands rightmost.
TEST(Pdf, ArabicRunsFromRightToLeft) {
  const Printed printed({paragraph("one ب ت two")});
  EXPECT_LT(printed["one"].left, printed["ت"].left);
  EXPECT_LT(printed["ت"].left, printed["ب"].left);
  EXPECT_LT(printed["ب"].left, printed["two"].left);

  const Printed arabic({paragraph("ب Acme ت")});
  EXPECT_LT(arabic["ت"].left, arabic["Acme"].left);
  EXPECT_LT(arabic["Acme"].left, arabic["ب"].left);
}

TEST(Pdf, ListsNestAndCount) {
  // The outer count starts at 3 and goes on to 4 after the nested items, until "e" asks for 1
  // again. The nested "c" counts from 1, since the bullet before it is no number.
  const Printed printed({numbered(0, "a", 3), bullet(1, "b"), numbered(1, "c"), numbered(0, "d"),
                         numbered(0, "e", 1), paragraph("f"), numbered(2, "g")});
  EXPECT_THAT(printed.pages(), ElementsAre("3. a ◦ b 1. c 4. d 1. e f 1. g"));
  EXPECT_GT(printed["b"].left, printed["a"].left + 10);
  // After a plain paragraph no list is open, so an item of level 2 stands where one of level 0
  // does.
  EXPECT_NEAR(printed["g"].left, printed["a"].left, 0.1);
}

TEST(Pdf, TabsAndIndentsPlaceTheText) {
  const Printed printed({paragraph("Introduction\txiv"), paragraph("Name\tValue"),
                         Paragraph{.runs = plain("first\nsecond"), .indent = Indent{40, -18}},
                         Paragraph{.runs = plain("right"), .indent = Indent{.align = Align::Right}}});
  // The tab before "xiv" carries it to the right margin, while the one before "Value" leaves a gap
  // of 16.5 points.
  EXPECT_NEAR(printed["xiv"].right, kRightEdge, 0.5);
  EXPECT_NEAR(printed["Value"].left - printed["Name"].right, 16.5, 0.5);
  // The second figure of the indent shifts the first line alone: it starts at 40 - 18 = 22 points
  // from the margin, and the line after the break at 40.
  EXPECT_NEAR(printed["first"].left, kLeftEdge + 22, 0.5);
  EXPECT_NEAR(printed["second"].left, kLeftEdge + 40, 0.5);
  EXPECT_NEAR(printed["right"].right, kRightEdge, 0.5);
}

TEST(Pdf, PagesAreNumberedUnlessTheLookHasAFooter) {
  // Breaks at the start, at the end or doubled must make no blank page, so six blocks with four
  // breaks fill two pages.
  const Blocks blocks{PageBreak(), paragraph("a"), PageBreak(), PageBreak(), paragraph("b"), PageBreak()};
  EXPECT_THAT(Printed(blocks).pages(), ElementsAre("a 1 / 2", "b 2 / 2"));

  // Without .first the header is left off page one, hence no "Acme" beside "a"; the footer sets it
  // and shows on both pages, in place of the usual "1 / 2".
  const Look look{.header = {{.center = {field::Text{"Acme"}}}},
                  .footer = {{.left = {field::Page(), field::Text{" of "}, field::Pages()}, .first = true}}};
  EXPECT_THAT(Printed(blocks, look).pages(), ElementsAre("a 1 of 2", "Acme b 2 of 2"));
  // An empty document is still a file with one page.
  EXPECT_THAT(Printed({}).pages(), ElementsAre(""));
}

TEST(Pdf, ABreakMadeWhereThereIsRoomTurnsNoPageThatTheTextRanOnTo) {
  // Pages count from 0 here: a break with unless_on = 1 does nothing if the text already stands on
  // the second page.
  const PageBreak on_second{.unless_on = 1}, on_third{.unless_on = 2};
  EXPECT_THAT(Printed({paragraph("a"), on_second, paragraph("b"), on_third, paragraph("c")}).pages(),
              ElementsAre("a 1 / 3", "b 2 / 3", "c 3 / 3"));
  // The first page ran on to the second: "b" follows on it, and "c" begins the third.
  EXPECT_THAT(
      Printed({paragraph(repeated("x\n", 60)), on_second, paragraph("b"), on_third, paragraph("c")}).pages(),
      ElementsAre(StartsWith("x"), AllOf(StartsWith("x"), EndsWith("x b 2 / 3")), "c 3 / 3"));
  // So does a page that began inside a paragraph.
  EXPECT_THAT(Printed({Paragraph{.runs = plain("alpha omega"), .page_starts = {{6, 1}}}}).pages(),
              ElementsAre("alpha 1 / 2", "omega 2 / 2"));
  // Sixty times "x\n" is 120 characters, so offset 120 is the "o" of "omega". The lines have
  // already run on to page index 1, so no new page is begun there.
  EXPECT_THAT(
      Printed({Paragraph{.runs = plain(repeated("x\n", 60) + "omega"), .page_starts = {{120, 1}}}}).pages(),
      ElementsAre(StartsWith("x"), AllOf(StartsWith("x"), EndsWith("x omega 2 / 2"))));
}

TEST(Pdf, EachPageOfTheFileMadeAgainHoldsWhatItsPageHeld) {
  const PageBreak on_second{.unless_on = 1}, on_third{.unless_on = 2};
  // With .pages set, text that would overrun its page is shrunk to fit. The same blocks without it
  // put "b" below the last lines of x in the test above.
  const Look of_three{.pages = 3};
  // What ran on to the second page is set smaller, so that it stays on the first.
  const Printed smaller({paragraph(repeated("x\n", 60)), on_second, paragraph("b"), on_third, paragraph("c")},
                        of_three);
  EXPECT_THAT(smaller.pages(),
              ElementsAre(AllOf(StartsWith("x"), EndsWith("x 1 / 3")), "b 2 / 3", "c 3 / 3"));
  // Neither the page number nor anything else on the page has an "x", so 60 means that no line
  // slipped to the next page.
  EXPECT_EQ(std::ranges::count(smaller.pages()[0], 'x'), 60);
  // So does a page that begins inside a paragraph, and one after a title page, which names no page.
  EXPECT_THAT(Printed({paragraph("Title"), PageBreak(),
                       Paragraph{.runs = plain(repeated("x\n", 60) + "omega"), .page_starts = {{120, 2}}}},
                      of_three)
                  .pages(),
              ElementsAre("Title 1 / 3", AllOf(StartsWith("x"), EndsWith("x 2 / 3")), "omega 3 / 3"));
  // Too much for one page even in small type keeps its size, and the next page still begins one.
  EXPECT_THAT(Printed({paragraph(repeated("x\n", 200)), on_second, paragraph("b")}, Look{.pages = 2}).pages(),
              AllOf(SizeIs(testing::Gt(2)), Contains(StartsWith("b "))));
}

TEST(Pdf, LinesAndParagraphsStandAsFarApartAsTheLookAsks) {
  const Blocks blocks{paragraph("one\ntwo"), paragraph("three")};
  // Gives the distance between two lines of a paragraph, then that across a paragraph's end. The
  // second includes a line's height, so the tests subtract the first: at size 10, 16 - 13 leaves 3
  // points of space.
  const auto apart = [&](const Look& look) {
    const Printed printed(blocks, look);
    return std::pair(printed["two"].top - printed["one"].top, printed["three"].top - printed["two"].top);
  };
  const auto [line, paragraph] = apart({.size = 10});
  EXPECT_NEAR(line, 13, 0.5);
  EXPECT_NEAR(paragraph - line, 3, 0.5);
  const auto [set_line, set_paragraph] = apart({.size = 10, .pitch = 11.5, .paragraph_space = 2});
  EXPECT_NEAR(set_line, 11.5, 0.5);
  EXPECT_NEAR(set_paragraph - set_line, 2, 0.5);
}

TEST(Pdf, AHeadingStaysWithItsText) {
  // Were the heading left behind at the foot of the first page, the second would begin with "a"
  // and not with "Fees".
  const Printed printed({paragraph(repeated("x\n", 47)), heading(1, "Fees"), paragraph("a\nb")});
  EXPECT_THAT(printed.pages(), ElementsAre(StartsWith("x"), "Fees a b 2 / 2"));
}

TEST(Pdf, ALongTableRepeatsItsHeadAndLosesNoRow) {
  // One head and 99 rows. The head does not contain "row", so its repeats leave the count alone:
  // fewer than 99 means a lost row, more a doubled one.
  std::vector<std::vector<std::string>> rows(100, {"row"});
  rows.front() = {"Item", "Fee"};
  const auto pages = Printed({table(rows)}).pages();
  EXPECT_THAT(pages, AllOf(SizeIs(3), Each(StartsWith("Item Fee row"))));
  EXPECT_THAT(captures("(row)", text::join(pages, " ")), SizeIs(99));
}

TEST(Pdf, CodeIsNoLargerThanTheTextRoundIt) {
  const auto width = [](std::optional<float> size) {
    const Printed printed({Paragraph{.runs = {{.text = "settle(rate)", .code = true}}, .size = size}});
    return printed["settle(rate)"].right - printed["settle(rate)"].left;
  };
  // Beside text of the usual size, code is set at 9.5 points.
  EXPECT_NEAR(width(7) / width(std::nullopt), 7 / 9.5, 0.02);
}

TEST(Pdf, AParagraphOfAFileMadeAgainKeepsTheFaceItWasSetInThere) {
  const Look look{.font = "Liberation Serif"};
  const Paragraph body{.runs = {{.text = "The body of the text."}}};
  // Shows that the body alone brings in no DejaVu Sans, so finding it below is the caption's
  // doing.
  EXPECT_THAT(Printed({body}, look).fonts(), Not(HasSubstr("DejaVuSans")));
  Paragraph caption{.runs = {{.text = "Figure 1. The caption."}}, .font = "DejaVu Sans"};
  EXPECT_THAT(Printed({body, caption}, look).fonts(),
              AllOf(HasSubstr("LiberationSerif"), HasSubstr("DejaVuSans")));
  // A face that is not at hand gives way to the body's.
  caption.font = "No Such Face";
  EXPECT_THAT(Printed({body, caption}, look).fonts(),
              AllOf(HasSubstr("LiberationSerif"), Not(HasSubstr("DejaVu"))));
}

TEST(Pdf, RowsOfAFileMadeAgainStandNoFurtherApartThanTheyStoodThere) {
  const auto apart = [](std::optional<float> row_pitch) {
    Block block = table({{"alpha", "1"}, {"beta", "2"}, {"gamma", "3"}});
    std::get<Table>(block).row_pitch = row_pitch;
    const Printed printed({block});
    return printed["gamma"].top - printed["beta"].top;
  };
  // The pitch is an upper bound: 12 draws the rows together, while 40 is more than they take by
  // themselves and changes nothing.
  EXPECT_NEAR(apart(12), 12, 0.5);
  EXPECT_NEAR(apart(40), apart(std::nullopt), 0.1);
  // Closer than its letters allow, they only touch.
  EXPECT_NEAR(apart(2), 0.7 * 11, 0.5);
}

TEST(Pdf, ColumnsMakeRoomForTheirLongestWord) {
  std::vector<std::string> row(6, repeated("to be paid ", 9));
  row[0] = "Telecommunications";
  // A word broken over two lines would read back with a blank inside it and not match.
  EXPECT_THAT(Printed({table({row})}).pages(), ElementsAre(HasSubstr(row[0])));

  // Shares measured in another document's font leave the last column too narrow for its words.
  const Block shared =
      table({{repeated("to be paid ", 9), "Farfadet", "273.879.750"}}, {.widths = {40, 1, 1}});
  // By their shares the last two columns would get 1/42 of the 451.3 points between the margins,
  // under 11 points each.
  EXPECT_THAT(Printed({shared}).pages(), ElementsAre(AllOf(HasSubstr("Farfadet"), HasSubstr("273.879.750"))));
}

TEST(Pdf, WhatIsTooLargeIsBrokenAndStaysInsideTheMargins) {
  const std::string word(3000, 'z');
  // Each case holds 3000 letters z, the tall row as 300 lines of ten, so one count shows for all
  // of them that breaking lost none.
  const std::pair<const char*, Block> cases[]{
      {"a word wider than a line", paragraph(word)},
      {"a line of code", Code{word}},
      {"a row taller than a page", table({{"a", "b"}, {repeated("zzzzzzzzzz\n", 300), "c"}})},
      {"columns without width", table({{word, "b"}}, {.widths = {0, 0}})},
      {"an indent beyond the page", Paragraph{.runs = plain(word), .indent = Indent{1e30f, 0}}},
  };
  for (const auto& [what, block] : cases) {
    size_t letters = 0;
    for (const Printed::Word& each : Printed({block}).words()) {
      // Skips the other cells and the page numbers, which stand below the bottom margin.
      if (!each.text.starts_with('z')) continue;
      letters += each.text.size();
      ASSERT_TRUE(each.right < kRightEdge + 0.5 && each.top < kBottomEdge) << what;
    }
    EXPECT_EQ(letters, word.size()) << what;
  }
}

TEST(Pdf, APictureTakesItsRoomAndABadOneFailsTheExport) {
  const Look look{.pictures = {png(), copy_of(bytes_of("no picture"))}};
  // The picture's 50 and 150 make the 200 points below the top margin of 72. The look's second
  // entry is no picture, yet does no harm while no block uses it.
  EXPECT_GT(Printed({Pictures{{0, 0, 50, 100, 150}}, paragraph("below")}, look)["below"].top, 72 + 200);
  // Index 1 names the bytes that are no picture, and 2 lies past the end of the list.
  for (const size_t bad : {1, 2}) {
    EXPECT_EQ(ERROR_OF(pdf::pdf_with("", Blocks{Pictures{{bad, 0, 0, 9, 9}}}, look)).code, "export.pdf");
  }
  EXPECT_EQ(ERROR_OF(pdf::pdf_with("", {}, {.page = PageSize{0, 0}})).code, "export.pdf");
}

TEST(Pdf, ExportsRunSideBySide) {
  std::vector<std::future<std::vector<std::string>>> exports;
  for (int i = 0; i < 4; ++i) {
    // Without launch::async the library may put the work off until get(), and the exports would
    // run one after another.
    exports.push_back(std::async(std::launch::async, [] { return Printed({paragraph("a 密")}).pages(); }));
  }
  for (auto& each : exports) EXPECT_THAT(each.get(), ElementsAre("a 密"));
}

}
}
