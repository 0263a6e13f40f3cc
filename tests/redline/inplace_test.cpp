/*
 * Types small PDFs, edits their text in place and checks either the new file or the reason for
 * refusing. The helper edit rebuilds the text from the typed pages, finds the place of the edits
 * in it and applies them to the file's bytes; shown_after and refusal reduce the outcome to lines
 * or a reason. Results are read back with the command line tools of qpdf and Poppler, which must
 * be installed. The tests of line breaking call flow directly with plain numbers. Many expected
 * positions rest on the plain font, whose characters are 6 points wide at size 10.
 */
#include "redline/inplace/inplace.h"

#include "base/lists.h"
#include "redline/inplace/flow.h"
#include "redline/rebuild/rebuild.h"
#include "support/expect.h"
#include "support/temp_folder.h"
#include "support/typed_pdf.h"

namespace quelmor::redline::inplace {
namespace {

using rebuild::PdfPoint;
using rebuild::PdfTextEdit;
using test::TypedPdf;
using test::samples::through;

const std::vector<std::string> kClause{"The tenant shall pay the whole of the rent in",
                                       "advance on the first day of each and every cal-", "endar month."};

// The text and its positions come from pdf.pages, while the bytes are passed separately. A test
// can therefore pair a description with a file that was turned, altered or broken after it was
// typed.
std::variant<Bytes, Refusal> edit(const TypedPdf& pdf, const std::vector<PdfTextEdit>& edits,
                                  const std::string& file) {
  const rebuild::Rebuilt rebuilt = rebuild::rebuild(pdf.pages);
  return inplace::apply(*pdfium::library(), bytes_of(file), rebuilt,
                        lists::map(edits, [&](const auto& each) { return rebuilt.place(each); }));
}

// A refusal becomes a line of its own, so a failing comparison prints the reason's number instead
// of throwing.
std::vector<std::string> shown_after(const TypedPdf& pdf, const std::vector<PdfTextEdit>& edits) {
  const auto outcome = edit(pdf, edits, pdf.file());
  if (const Refusal* refused = std::get_if<Refusal>(&outcome))
    return {text::concat("refused: ", int(refused->reason))};
  return test::lines_shown(std::get<Bytes>(outcome));
}

// An empty result means that the edit was made. Without a file the typed one is used.
std::optional<Reason> refusal(const TypedPdf& pdf, const std::vector<PdfTextEdit>& edits,
                              const std::optional<std::string>& file = {}) {
  const auto outcome = edit(pdf, edits, file.value_or(pdf.file()));
  return std::holds_alternative<Refusal>(outcome) ? std::optional(std::get<Refusal>(outcome).reason)
                                                  : std::nullopt;
}

TEST(InPlace, TheOldWordsLeaveTheFileAndOtherPagesStay) {
  TypedPdf pdf;
  pdf.lines({"Witnessed."}).new_page().lines(kClause);
  // std::get throws when the edit was refused, so a refusal here fails the test without showing
  // its reason.
  const Bytes copy =
      std::get<Bytes>(edit(pdf, {pdf.replace("the whole of the", "a third of the €")}, pdf.file()));
  // The lines after the edited one begin where they began, so they stay as they were.
  EXPECT_THAT(test::lines_shown(copy),
              ElementsAre("Witnessed.", "The tenant shall pay a third of the € rent in",
                          "advance on the first day of each and every cal-", "endar month."));

  const test::TempFolder folder;
  const std::string path = test::write_file(folder / "copy.pdf", chars_of(copy));
  EXPECT_EQ(process::run({"qpdf", {"--check", path}}, "")->exit_code, 0);
  // The --qdf option unpacks the streams so that the words can be searched. Objects to which
  // nothing refers any more are kept in the output, as the old words could otherwise linger in the
  // copy unnoticed.
  EXPECT_THAT(through({"qpdf", {"--qdf", "--preserve-unreferenced", path, "-"}}, ""),
              AllOf(HasSubstr("Witnessed"), Not(HasSubstr("whole"))));
  // Draws just the first page, at a low resolution, from both files. The edit is on the second
  // page, so the pictures must be equal byte for byte.
  const process::Command first_page{"pdftoppm", {"-r", "50", "-l", "1", "-"}};
  EXPECT_TRUE(through(first_page, pdf.file()) == through(first_page, std::string(chars_of(copy))));
}

TEST(InPlace, APageShownTurnedIsEditedAndComparedAsItIsShown) {
  TypedPdf pdf;
  pdf.lines(kClause);
  const test::TempFolder folder;
  const std::string upright = test::write_file(folder / "upright.pdf", pdf.file()).string();
  for (const std::string turn : {"--rotate=+90", "--rotate=180", "--rotate=270"}) {
    const std::string path = (folder / "turned.pdf").string();
    // Without this option qpdf ends with another code when it merely warns, and the test would
    // stop there.
    ASSERT_EQ(process::run({"qpdf", {"--warning-exit-0", turn, upright, path}}, "")->exit_code, 0);
    // The description is that of the upright page, while the bytes are those of the turned copy.
    // Turning sets the page's rotation and leaves its drawing operators alone.
    const auto outcome =
        edit(pdf, {pdf.replace("the whole of the", "a third of the")}, test::read_file(path));
    // The text after << is evaluated only on failure, so std::get<Refusal> cannot throw when the
    // edit succeeded.
    ASSERT_TRUE(std::holds_alternative<Bytes>(outcome))
        << turn << ": refused for " << int(std::get<Refusal>(outcome).reason);
    EXPECT_THAT(test::lines_shown(std::get<Bytes>(outcome)),
                Contains("The tenant shall pay a third of the rent in"))
        << turn;
  }
}

TEST(InPlace, AnInsertionAtTheEndOfALineIsKept) {
  TypedPdf pdf;
  pdf.lines(kClause);
  const auto end = pdf.after("rent in");
  // Start and end are the same point, so nothing is replaced. The lines are joined first because
  // the new word may stand at the end of one line or the start of the next.
  EXPECT_THAT(text::join(shown_after(pdf, {{end, end, " full"}}), " "), HasSubstr("rent in full advance on"));
}

TEST(InPlace, TheLinesOfAnAddressStayApart) {
  TypedPdf pdf;
  pdf.lines(kClause).lines({"The Old Rectory Estate Office", "Elm Road", "Leeds"});
  // "Ash Road" and "Leeds" would fit on one line, so they would run together if the address were
  // set anew as a paragraph.
  EXPECT_THAT(shown_after(pdf, {pdf.replace("Elm", "Ash")}),
              testing::IsSupersetOf({"The Old Rectory Estate Office", "Ash Road", "Leeds"}));
}

TEST(InPlace, AParagraphThatRunsOnInTheNextColumnKeepsToItsColumns) {
  TypedPdf pdf;
  // Two columns of ten lines, side by side from the same height. The text runs from the foot of
  // the left one to the head of the next.
  for (const auto& [name, x] : {std::pair("left", 72.0f), std::pair("next", 324.0f)}) {
    pdf.at(600).line(text::concat(name, " has the widest line in its column"), {.x = x});
    for (int row = 1; row < 10; ++row)
      pdf.line(text::concat(name, row, " has words up to the very edge"), {.x = x});
  }
  pdf.line("and ends.", {.x = 324});
  EXPECT_THAT(shown_after(pdf, {pdf.replace("left8", "here8")}),
              Contains(StartsWith("left9 has words up to the very edge")));
}

TEST(InPlace, WhatCouldNotBeDoneFaithfullyIsRefused) {
  // An empty reason means that the edit must succeed. The type's operators apply to the edited
  // line itself, while drawn adds something else to the page.
  struct Case {
    std::optional<Reason> reason;
    std::string new_text = "a";
    TypedPdf::Type type;
    std::string drawn;
  };
  // The accepted cases mark the limits of the refused ones. The line stands at height 700: a rule
  // at 698 underlines it, one at 680 does not concern it, and the form matters at 700 but not at
  // 500. A tilt of 0.002 is refused and one of 0.0005 accepted. Text mode 3 draws nothing, hence
  // NoText. The last case draws words on the line that the description lacks, so file and
  // description disagree.
  const Case cases[] = {
      {},
      {Reason::TooLong, "the whole and every single part and parcel of"},
      {Reason::Mismatch, "a\tb"},
      {Reason::NoFont, "Ω"},
      {Reason::RightToLeft, "كامل"},
      {Reason::NoText, "a", {.operators = "3 Tr"}},
      {Reason::Transformed, "a", {.operators = "1 0 0.2 1 72 700 Tm"}},
      {Reason::Transformed, "a", {.operators = "1 0.002 0 1 72 700 Tm"}},
      {std::nullopt, "a", {.operators = "1 0.0005 0 1 72 700 Tm"}},
      {Reason::Decoration, "a", {}, "72 698 50 0.5 re f"},
      {std::nullopt, "a", {}, "72 680 50 0.5 re f"},
      {Reason::TextInForm, "a", {}, "q 1 0 0 1 100 700 cm /Stamp Do Q"},
      {std::nullopt, "a", {}, "q 1 0 0 1 100 500 cm /Stamp Do Q"},
      {Reason::Mismatch, "a", {}, "BT /Plain 10 Tf 100 702 Td (unseen) Tj ET"},
  };
  for (const Case& each : cases) {
    TypedPdf pdf;
    pdf.line("Pay the whole rent now.", each.type).draw(each.drawn);
    // Prints the index of the case, since several cases share a reason.
    EXPECT_EQ(refusal(pdf, {pdf.replace("the whole", each.new_text)}), each.reason) << &each - cases;
  }
  // A word of the same length in a line written from right to left, which would have to be shaped anew.
  TypedPdf arabic;
  arabic.line("يلتزم الطرف الثاني بالحفاظ على سرية", {.x = 300});
  EXPECT_EQ(refusal(arabic, {arabic.replace("الثاني", "الأولى")}), Reason::RightToLeft);

  TypedPdf pdf;
  pdf.lines(kClause).row({"Rent", "ten pounds"}).row({"Fee", "six pounds"});
  EXPECT_EQ(refusal(pdf, {pdf.replace("six", "two")}), Reason::TableCell);
  // A row of cells that is no table by itself.
  TypedPdf row;
  row.lines(kClause).row({"Rent due", "ten pounds", "monthly"});
  EXPECT_EQ(refusal(row, {row.replace("Rent", "Fee")}), Reason::TableCell);
  // The two edits both cover the word "whole", so they overlap and cannot both be placed.
  EXPECT_EQ(refusal(pdf, {pdf.replace("the whole", ""), pdf.replace("whole of", "")}), Reason::Mismatch);
  EXPECT_EQ(refusal(pdf, {pdf.replace("whole", "")}, "%PDF-1.4 and no more"), Reason::Library);
}

TEST(InPlace, OnlyTheLinesThatChangeAreWrittenAnew) {
  TypedPdf pdf;
  pdf.lines(kClause).draw("72 674 50 0.5 re f");  // under the last line
  // "total" is as long as "whole", so just the first line is written anew and the rule further
  // down does not matter. The longer wording pushes words down until the underlined line must
  // change too.
  EXPECT_EQ(refusal(pdf, {pdf.replace("whole", "total")}), std::nullopt);
  EXPECT_EQ(refusal(pdf, {pdf.replace("whole", "whole and every part")}), Reason::Decoration);
}

TEST(InPlace, AWordAsLongAsTheOldOneKeepsTheLinesAsTheyWere) {
  TypedPdf pdf;
  pdf.lines({"Pay the whole of the rent, and every fee due, in", "full."});
  EXPECT_THAT(shown_after(pdf, {pdf.replace("whole", "total")}),
              ElementsAre("Pay the total of the rent, and every fee due, in", "full."));
}

// The box that Poppler gives the word, as xMin, yMin, xMax and yMax.
std::string box_of(ByteView file, std::string_view word) {
  const std::string xml = through({"pdftotext", {"-bbox", "-", "-"}}, std::string(chars_of(file)));
  // The leading > makes the whole word match, so "rent" is not found inside "parent". From there
  // the search goes back to the start of the tag, and the result holds its attributes with the
  // box. The first such word in the file counts.
  const size_t end = xml.find(text::concat(">", word, "</word>"));
  if (end == xml.npos) return "not shown";
  const size_t start = xml.rfind("<word ", end);
  return xml.substr(start, end - start);
}

TEST(InPlace, TheWordsBeforeTheEditStayWhereTheyAre) {
  TypedPdf pdf;
  pdf.put("(a)", {}).line("The tenant shall pay the whole rent.", {.x = 108});
  const Bytes copy = std::get<Bytes>(edit(pdf, {pdf.replace("whole", "full")}, pdf.file()));
  EXPECT_THAT(test::lines_shown(copy), ElementsAre("(a) The tenant shall pay the full rent."));
  // The boxes are compared as text, so these words may not move by even the last digit that
  // Poppler prints.
  for (const char* word : {"(a)", "The", "the"})
    EXPECT_EQ(box_of(copy, word), box_of(bytes_of(pdf.file()), word));
}

TEST(InPlace, EachLetterOfAWordKeepsItsStyle) {
  TypedPdf pdf;
  // The pieces join without gaps: "advance [" has 9 characters, so the bold word starts at 72 + 9
  // * 6 = 126 and the rest at 126 + 4 * 6 = 150.
  pdf.line(kClause[0], {})
      .put("advance [", {})
      .put("Rent", {.x = 126, .bold = true})
      .line("] now.", {.x = 150});
  const PdfPoint after_rent = pdf.after("Rent");
  // The points refer to the old text, so the insertion sits where "Rent" ended, whatever replaces
  // that word. The added "s" takes the bold of the letter before it, not the plain style of the
  // bracket behind it.
  const std::vector edits{
      pdf.replace("Rent", "Fee"), {after_rent, after_rent, "s"}, pdf.replace("now", "then")};
  const test::TempFolder folder;
  const std::string copy =
      test::write_file(folder / "copy.pdf", chars_of(std::get<Bytes>(edit(pdf, edits, pdf.file()))));
  EXPECT_THAT(through({"pdftohtml", {"-xml", "-stdout", "-i", "-q", copy}}, ""),
              HasSubstr("advance [<b>Fees</b>] then."));
}

TEST(InPlace, ALetterThatASubsetLacksComesFromAnotherSubsetOfItsFace) {
  TypedPdf pdf;
  pdf.line("a bad cab dab.", {.font = "SubsetA"}).new_page();
  pdf.line("Zoo.", {.font = "SubsetB"}).line("Yes.", {.font = "SubsetA"});
  // "Y", "e" and "s" occur nowhere on the edited page, so they must be learnt from the other page.
  EXPECT_EQ(refusal(pdf, {pdf.replace("bad cab", "Yes")}), std::nullopt);

  const test::TempFolder folder;
  const std::string copy = test::write_file(
      folder / "copy.pdf", chars_of(std::get<Bytes>(edit(pdf, {pdf.replace("bad cab", "Zoo")}, pdf.file()))));
  EXPECT_THAT(test::lines_shown(files::read(copy)), ElementsAre("a Zoo dab.", "Zoo.", "Yes."));
  // The first page now uses two subsets of one face: its own for the old letters and the second
  // for "Zoo".
  EXPECT_THAT(text::lines(through({"pdffonts", {"-l", "1", copy}}, "")),
              Contains(HasSubstr("Garamond")).Times(2));

  // None of the four letters is shown anywhere in the file. The refusal carries them, and the
  // sentence lists them one by one.
  const auto outcome = edit(pdf, {pdf.replace("bad cab", "Quiz")}, pdf.file());
  EXPECT_EQ(std::get<Refusal>(outcome), (Refusal{Reason::NoFont, "Quiz"}));
  EXPECT_EQ(sentence_for(std::get<Refusal>(outcome)),
            "The new wording needs letters that this PDF's font does not have: Q, u, i, z.");
}

TEST(InPlace, ALetterThatTheFontLacksComesFromTheStandardFontOfItsFamily) {
  TypedPdf pdf;
  pdf.line("Pay the whole rent now.", {.font = "Sans"});
  const test::TempFolder folder;
  const std::string copy = test::write_file(
      folder / "copy.pdf", chars_of(std::get<Bytes>(edit(pdf, {pdf.replace("whole", "café")}, pdf.file()))));
  // The line itself has no "c", "f" or "é". The font is a bold sans serif that is not in the file,
  // so the bold font of the standard family stands in.
  EXPECT_THAT(through({"pdffonts", {copy}}, ""), HasSubstr("Helvetica-Bold"));
  EXPECT_THAT(test::lines_shown(files::read(copy)), ElementsAre("Pay the café rent now."));
}

// The file, with the font "Sans" in it.
std::string with_sans_embedded(const TypedPdf& pdf) {
  // The descriptor goes directly behind the font's name and so into its dictionary; its FontFile2
  // entry is what marks the font as embedded. Object number 9 must stay free in what TypedPdf
  // writes.
  std::string file = pdf.file();
  const std::string name = "/BaseFont/ABCDEF+Arial-BoldMT";
  file.insert(file.find(name) + name.size(), "/FontDescriptor<</Type/FontDescriptor/FontFile2 9 0 R>>");
  file.insert(file.find("trailer"), "9 0 obj <</Length 0>> stream\n\nendstream endobj\n");
  return file;
}

TEST(InPlace, AFontOfTheFilesOwnIsNeverReplacedByAStandardFont) {
  TypedPdf pdf;
  pdf.line("Pay the whole rent now.", {.font = "Sans"});
  const auto outcome = edit(pdf, {pdf.replace("whole", "café")}, with_sans_embedded(pdf));
  ASSERT_TRUE(std::holds_alternative<Refusal>(outcome));
  // The "a" is not reported because "Pay" already shows it.
  EXPECT_EQ(std::get<Refusal>(outcome), (Refusal{Reason::NoFont, "cfé"}));
  // "near" succeeds because "Pay the whole rent now." contains its four letters.
  EXPECT_EQ(refusal(pdf, {pdf.replace("whole", "near")}, with_sans_embedded(pdf)), std::nullopt);
}

TEST(InPlace, TheLettersOfAFontAreLearntFromLinesWhoseSpacesTheReaderLeavesOut) {
  // The double spaces, and in the second round 6 points of extra word spacing, make the line in
  // the file differ in its spaces from what a reader reports. Its letters must still be matched
  // with their codes, or "near" would lack a font.
  for (const std::string operators : {"", "6 Tw"}) {
    TypedPdf pdf;
    pdf.line("Pay the  whole rent  now.", {.font = "Sans", .operators = operators});
    EXPECT_EQ(refusal(pdf, {pdf.replace("whole", "near")}, with_sans_embedded(pdf)), std::nullopt)
        << operators;
  }
}

TEST(InPlace, TheLinesBetweenTwoEditsStayAsTheyWere) {
  TypedPdf pdf;
  pdf.lines(kClause).line("S p a c e d, as a regenerated page is not", {.operators = "1 Tc"});
  pdf.skip().lines({"The landlord shall keep the whole roof in repair."});
  const Bytes copy = std::get<Bytes>(
      edit(pdf, {pdf.replace("whole of the", ""), pdf.replace("whole roof", "roof")}, pdf.file()));
  EXPECT_THAT(test::lines_shown(copy), Contains("The landlord shall keep the roof in repair."));
  const test::TempFolder folder;
  const std::string path = test::write_file(folder / "copy.pdf", chars_of(copy));
  // Matched operator by operator: the line lies between two edited paragraphs and must not be
  // written anew, not even with the same look.
  EXPECT_THAT(
      through({"qpdf", {"--qdf", path, "-"}}, ""),
      HasSubstr("q BT /Plain 10 Tf 72 652 Td 1 Tc (S p a c e d, as a regenerated page is not) Tj ET Q"));
}

// Where each line of the page starts and ends, in points from the left, as Poppler reads them.
std::vector<std::pair<float, float>> line_ends(ByteView file) {
  const std::string xml = through({"pdftotext", {"-bbox-layout", "-", "-"}}, std::string(chars_of(file)));
  std::vector<std::pair<float, float>> ends;
  // Searching from one place further on finds the next line's tag, not the same one again.
  for (size_t at = xml.find("<line "); at != xml.npos; at = xml.find("<line ", at + 1)) {
    // Looks for the attribute from the line's own tag onwards. The tag comes before the words
    // inside it, so their boxes, which use the same names, are not taken by mistake.
    const auto number = [&](std::string_view key) {
      const size_t start = xml.find(key, at) + key.size();
      return *text::to_number<float>(xml.substr(start, xml.find('"', start) - start));
    };
    ends.emplace_back(number("xMin=\""), number("xMax=\""));
  }
  return ends;
}

TEST(InPlace, ABlockKeepsItsOwnAlignmentAndIndents) {
  // Two lines that end together are justified when other lines of the page end there too.
  const std::string flush = "Each of these lines is typed to the same widths.";
  for (const bool others_end_with_it : {false, true}) {
    TypedPdf pdf;
    if (others_end_with_it) pdf.lines({flush, flush, flush});
    pdf.lines({"Pay the whole of the rent, and every fee due, in", "full."});
    const size_t first_line = others_end_with_it ? 3 : 0;
    const float old_end = line_ends(bytes_of(pdf.file())).at(first_line).second;
    const Bytes copy = std::get<Bytes>(edit(pdf, {pdf.replace("whole", "all")}, pdf.file()));
    // "all" is two characters shorter than "whole", which is 12 points. Alone on the page the line
    // simply ends that much earlier; below three others that end at the same place it is spread to
    // its old end.
    EXPECT_NEAR(line_ends(copy).at(first_line).second, old_end - (others_end_with_it ? 0 : 12), 0.5)
        << others_end_with_it;
  }

  TypedPdf typed;
  typed.lines({"1.  The tenant shall pay the whole of the rent in",
               "    advance on the first day of each and every", "    calendar month."});
  const Bytes copy =
      std::get<Bytes>(edit(typed, {typed.replace("the whole of the", "all the")}, typed.file()));
  const auto ends = line_ends(copy);
  ASSERT_THAT(ends, SizeIs(testing::Ge(2)));
  // The number and its spaces are four characters, 24 points, so the lines below it hang at 72 +
  // 24 = 96.
  for (size_t line = 1; line < ends.size(); ++line) EXPECT_NEAR(ends[line].first, 96, 0.5) << line;
}

TEST(InPlace, WhateverOperatorsDrewTheLineTheRestOfThePageStaysWhereItWas) {
  const std::string line = "Pay the whole rent now.";
  struct Case {
    std::string operators;
    float signed_x, signed_y;
  };
  // In the first two cases the quote operators go down by the leading of 48 before they draw: 748,
  // 700, 652. In the third the second string starts at 72 + 138 + 200 = 410, as -20000 at size 10
  // moves 200 points to the right, and is raised by 48 to 748; it would slip left when the first
  // string gets shorter. In the last everything is drawn at double scale, so 36, 350 becomes 72,
  // 700.
  const Case cases[] = {
      {"BT /Plain 10 Tf 48 TL 72 748 Td (" + line + ") ' (Signed.) ' ET", 72, 652},
      {"BT /Plain 10 Tf 48 TL 72 748 Td 1 0 (" + line + ") \" 0 0 (Signed.) \" ET", 72, 652},
      // Where the second string starts depends on how wide the first one was.
      {"BT /Plain 10 Tf 72 700 Td (" + line + ") Tj [-20000] TJ 48 Ts (Signed.) Tj ET", 410, 748},
      {"q 0 0 0 1 k 2 0 0 2 0 0 cm BT /Plain 5 Tf 36 350 Td (" + line + ") Tj 0 -24 Td (Signed.) Tj ET Q", 72,
       652},
  };
  for (const Case& each : cases) {
    TypedPdf pdf;
    pdf.draw(each.operators);
    // The operators were written by hand, so the description is too: 23 characters of 6 points are
    // 138 wide, and 7 are 42.
    pdf.pages[0].items = {{line, 72, 700, 138, 10}, {"Signed.", each.signed_x, each.signed_y, 42, 10}};
    const Bytes copy = std::get<Bytes>(edit(pdf, {pdf.replace("whole", "all")}, pdf.file()));
    EXPECT_THAT(test::lines_shown(copy), Contains("Pay the all rent now.")) << each.operators;
    EXPECT_EQ(box_of(copy, "Signed."), box_of(bytes_of(pdf.file()), "Signed.")) << each.operators;
    const test::TempFolder folder;
    const std::string path = test::write_file(folder / "copy.pdf", chars_of(copy));
    // The colour was set in CMYK, so an RGB operator in the copy would mean that it had been
    // converted.
    EXPECT_THAT(through({"qpdf", {"--qdf", path, "-"}}, ""), Not(HasSubstr(" rg"))) << "its colour is kept";
  }
}

TEST(InPlace, JustifiedLinesEndFlushButForTheLast) {
  // A line has 100 points of room. Three words of 28 with two spaces of 4 take 92, and a fourth
  // does not fit.
  const Slot slot{.left = 10, .right = 110};
  const auto starts = [&](bool justified) {
    std::vector<float> xs;
    for (const SetLine& line :
         flow({{slot, slot, slot}, std::vector<Word>(5, {.width = 28}), 4, justified})) {
      lists::append(xs, lists::map(line.words, &SetWord::x));
    }
    return xs;
  };
  // The three words take 84, which leaves 16 for two spaces: 8 each, so the words start at 10, 46
  // and 82 and the last ends at 110. The last line keeps spaces of 4.
  EXPECT_THAT(starts(true), ElementsAre(10, 46, 82, 10, 42));
  EXPECT_THAT(starts(false), ElementsAre(10, 42, 74, 10, 42));
}

const std::vector<std::string> kRagged{
    "The tenant shall pay the whole of the rent in", "advance on the first day of each month, and",
    "the landlord shall keep the roof and the walls", "in good repair at his own cost."};

TEST(InPlace, AShorterOrLongerWordChangesOnlyTheLinesThatCannotHoldIt) {
  struct Case {
    std::string old_words, new_words;
    std::vector<std::string> shown;
  };
  // In the last case the widest line, 46 characters or 276 points, sets the room. "month, and the
  // landlord shall keep the roof and" has 47 characters and fits once its 8 spaces give up 0.75
  // points each. Keeping "month," on the line above would take 48 characters and 1.5 points from
  // each of 8 spaces, a quarter of their width, so it goes down.
  const Case cases[] = {
      // No word comes up from the next line to fill the room that the edit leaves.
      {"whole", "all", {"The tenant shall pay the all of the rent in", kRagged[1], kRagged[2], kRagged[3]}},
      // The word that no longer fits goes down, and the line below takes it without passing any on.
      // A line left empty takes up the lines after it.
      {"advance on the first day of each month, and", "", {kRagged[0], kRagged[2], kRagged[3]}},
      // The spaces of a line narrow a little before a word goes down.
      {"each month",
       "each calendar month",
       {kRagged[0], "advance on the first day of each calendar",
        "month, and the landlord shall keep the roof and", "the walls in good repair at his own cost."}},
  };
  for (const Case& each : cases) {
    TypedPdf pdf;
    pdf.lines(kRagged);
    EXPECT_THAT(shown_after(pdf, {pdf.replace(each.old_words, each.new_words)}), ElementsAreArray(each.shown))
        << each.new_words;
  }
}

// Set flush on both sides: each line but the last 45 letters and 9 spaces long.
const std::vector<std::string> kJustified{"The tenant shall pay the whole of the rent in",
                                          "advance on the first day of each month and so",
                                          "keep the roof and the walls in good repair at", "his own cost."};

TEST(InPlace, AJustifiedLineThatAnEditShortensTakesNoWordUpFromTheNextLine) {
  TypedPdf pdf;
  pdf.lines(kJustified);
  // The shortened line has 32 characters, and " advance" would make it 40 of the 45 that fit. The
  // word stays below all the same, so the other lines need not change.
  EXPECT_THAT(shown_after(pdf, {pdf.replace("whole of the rent", "rent")}),
              ElementsAre("The tenant shall pay the rent in", kJustified[1], kJustified[2], kJustified[3]));
}

// Narrowed by 1 Tw, the line is 36 * 6 + 9 * 5 = 261 points wide. With "entire" its letters take
// 222, leaving about 4.3 for each space, less than the 4.8 that a fifth off would allow. Without
// Tw the line is 270 wide, "greater" leaves about 4.7 for each space, and so "in" goes down.
TEST(InPlace, SpacesNarrowAsFarAsThePageItselfNarrowsThemBeforeAWordGoesDown) {
  const auto shown = [](const std::string& word_spacing, const std::string& word) {
    TypedPdf pdf;
    for (const std::string& line : kJustified) pdf.line(line, {.operators = word_spacing});
    return shown_after(pdf, {pdf.replace("whole", word)});
  };
  // Its spaces a sixth narrower than the font's: a wider word still fits on its line, its spaces a
  // quarter narrower than the font's.
  EXPECT_THAT(shown("-1 Tw", "entire"), ElementsAre("The tenant shall pay the entire of the rent in",
                                                    kJustified[1], kJustified[2], kJustified[3]));
  // Spaces that the page never narrowed narrow by a fifth at most.
  EXPECT_THAT(shown("", "greater"),
              ElementsAre("The tenant shall pay the greater of the rent", StartsWith("in advance"),
                          StartsWith("so keep"), StartsWith("at his")));
}

TEST(InPlace, AParagraphThatCouldTakeInTheEditOnlyOnAnotherPageIsRebuilt) {
  TypedPdf pdf;
  // The first two lines stand at the foot of one page and the paragraph goes on at the top of the
  // next.
  pdf.at(60).lines({kRagged[0], kRagged[1]}).new_page().lines({kRagged[2], kRagged[3]});
  const auto outcome = edit(pdf, {pdf.replace("each month", "each calendar month")}, pdf.file());
  ASSERT_TRUE(std::holds_alternative<Refusal>(outcome));
  EXPECT_EQ(std::get<Refusal>(outcome).reason, Reason::OtherPage);
  EXPECT_EQ(sentence_for(std::get<Refusal>(outcome)),
            "The new wording fits its paragraph only by moving lines on another page.");
  // A shorter wording fits on its own line, so the page break does not matter.
  EXPECT_EQ(refusal(pdf, {pdf.replace("each month", "the month")}), std::nullopt);
}

TEST(InPlace, AOneLineParagraphGrowsIntoTheFreeSpaceOfItsColumn) {
  TypedPdf pdf;
  pdf.lines({"II. ANALYSIS"}).lines(kRagged);
  // The heading grows from 12 to 14 characters. It has no other line to show its width, so the
  // room is taken from the column below.
  EXPECT_THAT(shown_after(pdf, {pdf.replace("ANALYSIS", "DISCUSSION")}), Contains("II. DISCUSSION"));
  // Not into what stands beside it, nor past the lines of its column.
  TypedPdf beside;
  beside.line("II. ANALYSIS", {}).skip().draw("150 700 20 8 re f").lines(kRagged);
  // The new heading would end at 72 + 14 * 6 = 156, inside the box that begins at 150; the old one
  // ended at 144.
  EXPECT_EQ(refusal(beside, {beside.replace("ANALYSIS", "DISCUSSION")}), Reason::TooLong);
  // With "II. " in front this has 49 characters, 294 points, against 276 for the widest line of
  // the column. Narrower spaces cannot make up for that.
  EXPECT_EQ(refusal(pdf, {pdf.replace("ANALYSIS", "A DISCUSSION OF THE FACTS OF THE CASE AT LAST")}),
            Reason::TooLong);
}

TEST(InPlace, ALineBreaksNeitherInsideANumberNorAfterASpacedDash) {
  // The first text is the end of the typed line, the second the part of it that must still stand
  // together on one line after the edit.
  for (const auto& [tail, whole] :
       {std::pair("1 200 000$", "1 200 000$"), std::pair("- and more", "- and")}) {
    TypedPdf pdf;
    pdf.lines({text::concat("The buyer shall pay the seller the sum of ", tail),
               "to the account named in the schedule"});
    const auto shown = shown_after(pdf, {pdf.replace("the seller", "the first seller")});
    ASSERT_THAT(shown, SizeIs(2)) << tail;
    EXPECT_THAT(shown, Contains(HasSubstr(whole))) << tail;
  }
}

// Words of 20 points in lines 100 points wide, with spaces of 4.
std::vector<std::vector<float>> starts_of(std::vector<Word> words, bool justified) {
  // Four words and three spaces take 92 of the 100 points; a fifth word does not fit.
  const Slot slot{.left = 0, .right = 100};
  std::vector<std::vector<float>> lines;
  for (const SetLine& line : flow({{slot, slot, slot}, std::move(words), 4, justified, 1000}))
    lines.push_back(lists::map(line.words, &SetWord::x));
  return lines;
}

TEST(InPlace, ALineKeepsOneSpacingWithItsWideGapsAndBreaksBetweenLettersOfScriptsWithoutSpaces) {
  std::vector<Word> words(6, {.width = 20});
  // A gap counts in spaces before the word, so the fourth word starts at 48 + 20 + 2 * 4 = 76.
  words[3].gap = 2;  // after a full stop
  // Two words are left for the second line. The third slot stays in the result as an empty line.
  EXPECT_THAT(starts_of(words, false),
              ElementsAre(ElementsAre(0, 24, 48, 76), ElementsAre(0, 24), IsEmpty()));
  // Spread to the right edge, the wide gap stays twice as wide as the others.
  EXPECT_THAT(starts_of(words, true), ElementsAre(ElementsAre(0, 25, 50, 80), ElementsAre(0, 24), IsEmpty()));

  // With no gap the fifth letter ends exactly at 100 and still fits, and the line may break before
  // the sixth although no space stands there.
  std::vector<Word> letters(7, {.width = 20, .gap = 0});
  EXPECT_THAT(starts_of(letters, false),
              ElementsAre(ElementsAre(0, 20, 40, 60, 80), ElementsAre(0, 20), IsEmpty()));
}

// Where the word is drawn from top to bottom, as Poppler reads it.
std::string heights_of(ByteView file, std::string_view word) {
  // Leaves out the horizontal position, because words behind an edit may move sideways but not up
  // or down.
  const std::string box = box_of(file, word);
  const auto value = [&](std::string_view key) {
    const size_t start = box.find(key) + key.size();
    return box.substr(start, box.find('"', start) - start);
  };
  return box == "not shown" ? box : text::concat(value("yMin=\""), " to ", value("yMax=\""));
}

TEST(InPlace, ARaisedFootnoteNumberStaysRaisedAndItsLineStaysOnItsBaseline) {
  TypedPdf pdf;
  pdf.put("The tenant shall pay the whole rent", {}).line("1", {.x = 288, .size = 6, .operators = "4 Ts"});
  const Bytes copy = std::get<Bytes>(edit(pdf, {pdf.replace("whole", "full")}, pdf.file()));
  EXPECT_THAT(test::lines_shown(copy), ElementsAre(HasSubstr("pay the full rent")));
  // One word before the edit, one behind it and the raised number: a line set to the height of its
  // raised part would shift the first two.
  for (const char* word : {"1", "tenant", "rent"})
    EXPECT_EQ(heights_of(copy, word), heights_of(bytes_of(pdf.file()), word)) << word;
}

TEST(InPlace, AJustifiedLineEndsWhereTheOtherLinesOfItsPageEnd) {
  // A paragraph runs on to a page whose lines reach further right.
  const std::string flush = "Each of these lines is typed to the same widths.";
  TypedPdf pdf;
  pdf.at(84).lines({flush, "Pay the whole of the rent, and every fee due, in",
                    "and the same lines are typed to the same widths,"});
  // This line is two characters, 12 points, wider than those of the first page. Taking the widest
  // line of the whole file as the margin would spread the edited line that much too far.
  pdf.new_page().line(flush + " A", {}).line("and so on.", {});
  const float old_end = line_ends(bytes_of(pdf.file())).at(1).second;
  const Bytes copy = std::get<Bytes>(edit(pdf, {pdf.replace("whole", "all")}, pdf.file()));
  EXPECT_NEAR(line_ends(copy).at(1).second, old_end, 0.5);
}

TEST(InPlace, AJustifiedLineThatRunsOnPastTheNotesAtTheFootOfItsPageStaysFlush) {
  TypedPdf pdf;
  // The third line is the last on its page but not the last of its paragraph, which ends on the
  // next page behind the note. If the note cut the paragraph off there, the line would be left
  // unspread and end 30 points short, the width of "good ".
  pdf.lines({kJustified[0], kJustified[1], kJustified[2]});
  pdf.at(80).line("1 The notes are typed smaller, and they are set from margin to margin.", {.size = 7});
  pdf.new_page().lines({"his own cost."});
  const float old_end = line_ends(bytes_of(pdf.file())).at(2).second;
  const Bytes copy = std::get<Bytes>(edit(pdf, {pdf.replace("good repair", "repair")}, pdf.file()));
  EXPECT_THAT(test::lines_shown(copy), Contains("keep the roof and the walls in repair at"));
  EXPECT_NEAR(line_ends(copy).at(2).second, old_end, 0.5);
}
}
}
