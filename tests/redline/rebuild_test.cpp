/*
 * Checks that typed PDF pages are rebuilt into headings, paragraphs, tables, page breaks and
 * groups of pictures, and that edits made on those pages land in the right block and in the PDF or
 * Word file written from it. Many tests type a page with TypedPdf and compare outline(), which
 * rebuilds the pages, places and applies the edits, and spells each block as one string. Others
 * call rebuild() and index into its blocks, so adding or removing typed lines can shift those
 * indexes. Positions rest on a page 612 points wide, margins of 72 and letters 6 points wide at
 * size 10. Some tests also run pdftoppm, pdftotext or pdfimages.
 */
#include "redline/rebuild/rebuild.h"

#include <random>
#include <sstream>

#include "base/lists.h"
#include "redline/docx/docx.h"
#include "redline/rebuild/body.h"
#include "support/expect.h"
#include "support/typed_pdf.h"

namespace quelmor::redline::rebuild {
namespace {

using namespace exports;
using test::TypedPdf;
using text::concat;

// From margin to margin.
std::string full(std::string start, std::string_view end = "on", size_t letters = 78) {
  // The space ends the last real word before the filler. The result is exactly `letters` bytes
  // long: with the defaults, 75 bytes of start and filler, a space and "on" make 78, and 78 times
  // 6 points is the 468 between the margins.
  start += ' ';
  // Sizes are in bytes, so an end with a character of several bytes leaves less filler. The start
  // is cut if it is too long, and `end` must be at least two bytes shorter than `letters`, or the
  // unsigned subtraction wraps round.
  start.resize(letters - end.size() - 1, 'x');
  return concat(start, ' ', end);
}

// Spells a block so that one string shows both its kind and its text: "h1 Terms" for a heading,
// "a|b / c|d" for a table of two rows. An empty cell leaves nothing between its bars, so
// "Plan||50" has a gap in the middle column.
std::string outline_of(const Block& block) {
  if (const auto* heading = std::get_if<Heading>(&block))
    return concat('h', heading->rank(), ' ', text_of(heading->runs));
  if (const auto* paragraph = std::get_if<Paragraph>(&block)) return text_of(paragraph->runs);
  if (const auto* table = std::get_if<Table>(&block)) {
    const auto row_of = [](const Table::Row& row) { return text::join(lists::map(row, text_of), "|"); };
    return text::join(lists::map(table->rows, row_of), " / ");
  }
  // The two kinds of break are told apart here because tests rely on it: one with unless_on set
  // reads as "new page", one without it as "page break".
  if (const auto* page_break = std::get_if<PageBreak>(&block))
    return page_break->unless_on ? "new page" : "page break";
  // What is left is a group of pictures. Its size and places are not spelled out, so tests that
  // care about them read the block itself.
  return "pictures";
}

// Edits are placed against the untouched rebuilt blocks first and applied together afterwards, so
// one edit does not shift the points of another. A refused edit surfaces as the error of this
// call, which is what ERROR_OF catches in the tests of refusals.
std::vector<std::string> outline(const TypedPdf& pdf, const std::vector<PdfTextEdit>& edits = {}) {
  const Rebuilt rebuilt = rebuild(pdf.pages);
  const auto placed = lists::map(edits, [&](const auto& edit) { return rebuilt.place(edit); });
  return lists::map(applied(rebuilt.blocks, placed), outline_of);
}

std::string spelled(const std::vector<exports::Field>& fields) {
  std::string all;
  for (const auto& each : fields) {
    // The names stand in the order of the alternatives of Field, with an empty one in the place of
    // the literal text. An alternative that is added or moved needs its name at the same index
    // here.
    const auto* literal = std::get_if<field::Text>(&each);
    all += literal ? literal->text : std::array{"", "{page}", "{pages}", "{picture}"}[each.index()];
  }
  return all;
}

// Gives a real image as base64 text, the form in which a page's pictures hold their data. pdftoppm
// reads -r as dots per inch, so a few dots keep the image tiny, and different resolutions give
// pictures of different sizes where a test needs to tell two apart.
std::string png(int resolution) {
  return to_base64(bytes_of(test::samples::through({"pdftoppm", {"-r", concat(resolution), "-png", "-"}},
                                                   test::samples::pdf({""}))));
}

TEST(Rebuild, LinesBecomeHeadingsAndParagraphs) {
  TypedPdf pdf;
  // Both lines are centred on 306, half of 612: "LEASE" is 30 points wide and starts at 291, "of a
  // shop" is 54 wide and starts at 279.
  pdf.line("LEASE", {.x = 291}).line("of a shop", {.x = 279}).new_page();
  pdf.line("Terms", {.size = 14}).line("Parties", {.bold = true});
  // A line that reaches the margin goes on in the next: "exam-" and "ple" become one word without
  // the hyphen, hence 77 letters in the expected line. The mark "(a)" begins a paragraph of its
  // own even after a full line.
  pdf.lines(
      {full("One", "stop."), full("Still one", "exam-"), "ple ends.", full("Two", "first;"), "(a) three"});
  // Short lines one under the other stay one paragraph with a line break between them, and a lone
  // row of two cells is a paragraph with a tab, not a table.
  pdf.lines({"Ann Lee", "High Street"});
  // "Over here" is 54 points wide, so from 486 it ends at 540, on the right margin, and is read as
  // set to the right.
  pdf.row({"Signed", "Dated"}).skip().line("Over here", {.x = 486});
  // 73 letters from 102 also end at 540, so the line is full in spite of its indent. The paragraph
  // then runs over the turn of the page, and no break is left between "and" and "overleaf."
  pdf.line(full("Indented", "on", 73), {.x = 102}).line(full("and"), {}).new_page().lines({"overleaf."});

  EXPECT_THAT(outline(pdf),
              ElementsAre("LEASE", "of a shop", "page break", "h1 Terms", "h2 Parties",
                          full("One", "stop.") + " " + full("Still one", "exam", 77) + "ple ends.",
                          full("Two", "first;"), "(a) three", "Ann Lee\nHigh Street", "Signed\tDated",
                          "Over here", full("Indented", "on", 73) + " " + full("and") + " overleaf."));

  const Rebuilt rebuilt = rebuild(pdf.pages);
  // Throws if the block is not a paragraph or has no indent, so a wrong index fails the test
  // loudly. The indexes count the page break too: it is block 2.
  const auto indent = [&](size_t block) { return std::get<Paragraph>(rebuilt.blocks[block]).indent.value(); };
  EXPECT_EQ(indent(0).align, Align::Center);
  EXPECT_EQ(indent(10).align, Align::Right);
  // 102 less the left margin of 72.
  EXPECT_EQ(indent(11).first, 30);
  const auto [top, right, bottom, left] = *rebuilt.look.margins;
  EXPECT_THAT((std::array{top, right, bottom, left}), ElementsAre(82, 72, 72, 72));
  EXPECT_EQ(rebuilt.look.size, 10);
  EXPECT_EQ(rebuilt.look.font, "Courier");
}

TEST(Rebuild, BrokenWordsTitlesAndAddressesAreJoinedAgain) {
  TypedPdf pdf;
  // The second line of the title stands 18 points lower in the same large type, so the two lines
  // make one heading and the word broken between them is joined.
  pdf.line("Balanced Property Agree-", {.size = 14}).at(682).line("ment 1.0.0", {.size = 14}).skip();
  // The hyphen goes between letters but stays between digits, as in "2008-02". An address that
  // breaks after a slash is joined without a space, while one that ends in a full stop ends a
  // sentence and keeps the space before "Then". The soft hyphen is two bytes in UTF-8 and U+2010
  // three, so the expected lines are 76 and 75 letters long.
  pdf.lines({full("This", "AGREE-"), "MENT is between us.", full("Read", "https://example.org/rules/"),
             "Chapter_66/index.html for more.", full("Rates", "2008-"), "02 apply.",
             full("See", "www.example.org."), "Then sign.", full("Soft", "exam\u00AD"), "ple of it.",
             full("Unicode", "exam\u2010"), "ple of it."});
  EXPECT_THAT(
      outline(pdf),
      ElementsAre("h1 Balanced Property Agreement 1.0.0", full("This", "AGREE", 77) + "MENT is between us.",
                  full("Read", "https://example.org/rules/") + "Chapter_66/index.html for more.",
                  full("Rates", "2008-") + "02 apply.", full("See", "www.example.org.") + " Then sign.",
                  full("Soft", "exam", 76) + "ple of it.", full("Unicode", "exam", 75) + "ple of it."));
}

TEST(Rebuild, ARaisedMarkIsNeverPartOfTheNumberBeforeIt) {
  TypedPdf pdf;
  // The number has 17 letters and ends at 72 + 102 = 174, exactly where the mark begins. Only the
  // smaller type and the 3 points of height keep it from reading as 273.879.7501.
  pdf.put("Total 273.879.750", {}).at(703).put("1", {.x = 174, .size = 6}).at(700).put("Paid", {.x = 222});
  pdf.at(703)
      .put("2", {.x = 246, .size = 6})
      .at(688)
      .put("Less 12.000", {})
      .at(691)
      .put("a", {.x = 138, .size = 6});
  pdf.at(688).put("Due", {.x = 222}).skip();
  // Raised digits come out as superscript characters; the raised letter stays a plain "a".
  EXPECT_THAT(outline(pdf), ElementsAre("Total 273.879.750¹|Paid² / Less 12.000a|Due"));

  // Items count from zero in the order they were put, so item 3 is the raised "2", and offset 1 is
  // the point after it. The edit therefore replaces "Paid" together with its mark.
  const PdfTextEdit edit{pdf.before("Paid"), {.page = 1, .item = 3, .offset = 1}, "Open"};
  EXPECT_THAT(outline(pdf, {edit}), ElementsAre("Total 273.879.750¹|Open / Less 12.000a|Due"));
}

TEST(Rebuild, ASentenceEndedBeforeTheNumberOfItsNoteEndsItsParagraph) {
  TypedPdf pdf;
  // "was late." is 54 points wide and ends at 126, where the raised number of the note begins. The
  // full stop still has to be seen behind that number for the indented line to begin a new
  // paragraph.
  pdf.line(full("The court held that the claim"), {}).put("was late.", {});
  pdf.at(691).put("1", {.x = 126, .size = 6}).at(676);
  pdf.line(full("Costs follow", "on", 73), {.x = 102}).line("the event.", {});
  EXPECT_THAT(outline(pdf), ElementsAre(full("The court held that the claim") + " was late.¹",
                                        full("Costs follow", "on", 73) + " the event."));
}

TEST(Rebuild, TheTextAfterANoteAtTheFootOfAPageIsNoPartOfTheNote) {
  TypedPdf pdf;
  // The body stops in mid-sentence at the margin, so "too late." could be taken for the rest of
  // the note, which is the last text before it. It comes out as a block of its own after the page
  // break instead.
  pdf.lines({full("The court held that the claim"), full("was filed")});
  pdf.at(90).line(full("1 See the record, which the parties filed", "on", 100), {.size = 8});
  pdf.line("with the brief.", {.size = 8}).new_page().lines({"too late."});
  EXPECT_THAT(outline(pdf),
              ElementsAre(StartsWith("The court"), StartsWith("1 See"), "new page", "too late."));
}

TEST(Rebuild, AnIndentedCapitalAfterASentenceThatEndsAtTheMarginBeginsAParagraph) {
  TypedPdf pdf;
  // The lines before the two indented ones both reach the margin, so their length says nothing
  // about where a paragraph ends. What differs is the letter after the indent: "It" begins a
  // paragraph, "and" does not.
  pdf.line(full("The court held", "late."), {}).line(full("It costs", "on", 73), {.x = 102});
  pdf.line("the claimant.", {}).line(full("So ordered", "it."), {}).line("and the rest.", {.x = 102});
  // A small letter goes on with the sentence, wherever its line begins.
  EXPECT_THAT(outline(pdf),
              ElementsAre(full("The court held", "late."), full("It costs", "on", 73) + " the claimant.",
                          full("So ordered", "it.") + " and the rest."));
}

TEST(Rebuild, FootnotesKeepTheirOrderWhateverOrderTheyAreDrawnIn) {
  TypedPdf pdf;
  pdf.lines({full("The court held"), full("that the claim was filed"), full("too late and"), "so ordered."});
  // The first note is drawn last, above the two drawn before it.
  const auto note = [&](float y, std::string_view number) {
    pdf.at(y).line(concat(number, " See the record, which the parties filed"), {.size = 8});
    pdf.line("with the brief.", {.size = 8});
  };
  // From the top of the page down the notes stand at 130, 110 and 90, which is the order 1, 2, 3
  // that the outline must show.
  note(110, "2");
  note(90, "3");
  note(130, "1");
  EXPECT_THAT(outline(pdf), ElementsAre(StartsWith("The court"), StartsWith("1 See"), StartsWith("2 See"),
                                        StartsWith("3 See")));
}

TEST(Rebuild, APageIsReadFromTheTopWhateverOrderItsPartsAreDrawnIn) {
  TypedPdf pdf;
  // The foot of the page drawn first, the second paragraph before the first, and the title last.
  pdf.at(40).line("Form 1.0, free to use.", {.size = 6});
  pdf.at(600).lines({full("Keys", "kept."), "by the tenant."});
  pdf.at(700).lines({full("Rent", "due."), "to the owner."});
  pdf.at(760).line("LEASE", {.x = 291});
  EXPECT_THAT(outline(pdf), ElementsAre("LEASE", full("Rent", "due.") + " to the owner.",
                                        full("Keys", "kept.") + " by the tenant.", "Form 1.0, free to use."));
}

TEST(Rebuild, TypeSetSmallerThanTheBodyKeepsItsSizeAndItsPage) {
  TypedPdf pdf;
  // Thirty lines at 12 points make this the body, whose size the small type below is measured
  // against.
  for (int line = 0; line < 30; ++line) pdf.line(full("Rent"), {});
  pdf.line("NOTES", {.size = 6, .bold = true});
  // put() writes at the present height and at() then moves it for the next note: note 2 stands at
  // 325 and note 25 at 164. With 12 points from line to line the last would stand at 44, so the
  // notes have to keep their own pitch to stay on the page.
  for (int note = 1; note <= 25; ++note)
    pdf.put(concat(note, ". A note set small."), {.size = 6}).at(332 - 7 * note);
  const Rebuilt rebuilt = rebuild(pdf.pages);
  // Bold but small, a label is no heading.
  ASSERT_THAT(rebuilt.blocks, SizeIs(27));
  // A size is kept on a paragraph only where it differs from the body's: none for the thirty lines
  // in block 0, 6 for the label and the 25 notes.
  EXPECT_EQ(std::get<Paragraph>(rebuilt.blocks[0]).size, std::nullopt);
  EXPECT_EQ(std::get<Paragraph>(rebuilt.blocks[1]).size, 6);
  EXPECT_EQ(std::get<Paragraph>(rebuilt.blocks[26]).size, 6);
  const std::string text = test::samples::through({"pdftotext", {"-", "-"}},
                                                  std::string(chars_of(rebuild::pdf(rebuilt, {}, "t"))));
  // pdftotext ends each page with a form feed, so one form feed means one page.
  EXPECT_EQ(std::ranges::count(text, '\f'), 1);
}

TEST(Rebuild, ALettersListsSealAndSignatureKeepItsPages) {
  // A clerk's letter: a seal beside the letterhead, a page of forms listed line under line, and the signature
  // between the greeting and the name overleaf.
  TypedPdf pdf;
  // Two resolutions give two different images, so each page of the rebuilt file has a picture of
  // its own to list.
  const std::string seal = png(3), signature = png(2);
  pdf.at(660).line("OFFICE OF THE CLERK", {.x = 250}).line("601 MARKET STREET", {.x = 256});
  // A picture is given as left, bottom, width, height and data. The seal reaches from 600 to 670
  // and ends at 170, so it stands to the left of the letterhead lines and level with them.
  pdf.pages[0].pictures = {{90, 600, 80, 70, seal}};
  pdf.at(580).line("As counsel you must file:", {});
  // Form 1 stands at 568 and form 40 at 100, so the list nearly fills the page. Extra space
  // between these paragraphs would push the last forms overleaf.
  for (int form = 1; form <= 40; ++form) pdf.line(concat(form, ". Form ", form, " of the court."), {});
  pdf.new_page().lines({"Very truly yours,"}).at(640).lines({"Marcia Waldron,", "Clerk"});
  // The signature fills 660 to 680, between the greeting at 700 and the name at 640.
  pdf.pages[1].pictures = {{72, 660, 100, 20, signature}};

  const Rebuilt rebuilt = rebuild(pdf.pages);
  EXPECT_THAT(outline(pdf), AllOf(Contains("1. Form 1 of the court."), Contains("Very truly yours,")));
  const std::string rebuilt_pdf(chars_of(rebuild::pdf(rebuilt, {}, "t")));
  // The forms stand line under line, as they stood, so they all stay on the first page.
  const std::string text = test::samples::through({"pdftotext", {"-", "-"}}, rebuilt_pdf);
  EXPECT_EQ(std::ranges::count(text, '\f'), 2);
  EXPECT_THAT(text.substr(0, text.find('\f')), HasSubstr("40. Form 40 of the court."));
  // The first word of each row of the list of pictures is the page that shows it.
  std::vector<std::string> pages_of_pictures;
  std::istringstream listed(test::samples::through({"pdfimages", {"-list", "-"}}, rebuilt_pdf));
  for (std::string line; std::getline(listed, line);) {
    std::string page;
    std::istringstream(line) >> page;
    // The heading and the rule above the list are passed over because they do not start with
    // digits. The test for an empty word is needed because all_of holds for an empty string.
    if (!page.empty() && std::ranges::all_of(page, text::is_ascii_digit)) pages_of_pictures.push_back(page);
  }
  EXPECT_THAT(pages_of_pictures, ElementsAre("1", "2"));
}

TEST(Rebuild, ACodeListingKeepsItsLinesAsTheyStand) {
  TypedPdf pdf;
  pdf.lines({full("The loop", "sum:")}).line("def settle(rate):", {});
  // The columns come from the positions: 96 is 24 points, or 4 letters, right of the margin, and
  // 222 is 25 letters. "    total = 0" has 13 letters, so 12 spaces follow it to bring the remark
  // to column 25.
  pdf.put("total = 0", {.x = 96}).line("# none yet", {.x = 222});
  pdf.put("return total", {.x = 96}).line("# the sum", {.x = 222}).skip().lines({full("It adds", "entry.")});
  // Only the listing is set in a face whose letters are all of one width.
  for (PdfItem& item : pdf.pages[0].items) item.font = item.text.starts_with(' ') ? "Courier" : "Garamond";
  // Items 1 to 5 are the five pieces of the listing; item 0 is the line above it. Another piece
  // put before or inside the listing changes these bounds.
  for (size_t listing = 1; listing <= 5; ++listing) pdf.pages[0].items[listing].font = "LiberationMono";

  EXPECT_THAT(outline(pdf), ElementsAre(full("The loop", "sum:"),
                                        "def settle(rate):\n    total = 0            # none yet\n"
                                        "    return total         # the sum",
                                        full("It adds", "entry.")));
  const Rebuilt rebuilt = rebuild(pdf.pages);
  EXPECT_THAT(std::get<Paragraph>(rebuilt.blocks[1]).runs, Each(testing::Field(&TextRun::code, true)));
  EXPECT_FALSE(std::get<Paragraph>(rebuilt.blocks[0]).runs.front().code);
}

TEST(Rebuild, TheLastColumnIsAsWideAsItsCells) {
  TypedPdf pdf;
  pdf.lines(std::vector(20, full("Fees", "are:")));
  pdf.row({"Survey", "100", std::string(40, 'w')}).row({"Plan", "250", "x"});
  const Rebuilt rebuilt = rebuild(pdf.pages);
  // Columns start at 72, 222 and 372. The last has no next column to end at, so its width is that
  // of its widest cell: 40 letters of 6 points are 240, more than the 168 left up to the right
  // margin.
  EXPECT_THAT(std::get<Table>(rebuilt.blocks.back()).layout.widths, ElementsAre(150, 150, 240));
  EXPECT_EQ(std::get<Table>(rebuilt.blocks.back()).row_pitch, 12);
}

TEST(Rebuild, AParagraphSetInAFaceOtherThanTheBodysKeepsIt) {
  TypedPdf pdf;
  pdf.lines({full("The body"), full("of the text"), "ends here."});
  pdf.line("Figure 1. A caption under the figure.", {.size = 9}).skip().lines({full("More"), "text."});
  for (PdfItem& item : pdf.pages[0].items)
    item.font = item.text.starts_with("Figure") ? "Helvetica-Oblique" : "TimesNewRomanPSMT";
  const Rebuilt rebuilt = rebuild(pdf.pages);
  EXPECT_EQ(rebuilt.look.font, "Times New Roman");
  const auto font_of = [](const Block& block) { return std::get<Paragraph>(block).font; };
  // A paragraph in the face of the body carries no font, so it follows the look of the file; the
  // caption carries its own family without the style in its name.
  EXPECT_THAT(lists::map(rebuilt.blocks, font_of), ElementsAre(std::nullopt, "Helvetica", std::nullopt));
}

TEST(Rebuild, AFontsNameGivesItsFamily) {
  // A family is split before a capital that begins a word, and a run of capitals stays whole:
  // "ABCFont" gives "ABC Font". Style words and the endings PS and MT go, and a name with nothing
  // else in it has no family.
  const std::pair<const char*, const char*> cases[] = {{"TimesNewRomanPSMT", "Times New Roman"},
                                                       {"Arial-BoldMT", "Arial"},
                                                       {"Calibri,Bold", "Calibri"},
                                                       {"ABCFont", "ABC Font"},
                                                       {"Times New Roman", "Times New Roman"},
                                                       {"PSMT", "none"},
                                                       {"-Bold", "none"}};
  for (const auto& [font, name] : cases) EXPECT_EQ(family(font).value_or("none"), name);
}

TEST(Rebuild, WhatRepeatsInTheMarginsRunsWithItsNumbersAsFields) {
  TypedPdf pdf;
  const std::string logo = png(2);
  for (int page = 0; page < 4; ++page) {
    if (page > 0) {
      // The first page goes without this line, and the sheets are numbered 6, 7 and 8. A number
      // need not match the place of its page to become a field; it has to rise by one from page to
      // page.
      pdf.new_page().at(740).put("Lease 2024", {}).put(concat("sheet ", page + 5, " of 4"), {.x = 460});
    }
    // The "7" repeats on each page too, but in the middle of the text, so it has to stay in its
    // paragraph.
    pdf.at(700)
        .lines({full("Text", "ends."), "7", "More."})
        .at(40)
        .line(concat("Page ", page + 1, " of 9"), {.x = 273});
    pdf.pages.back().pictures.push_back({500, 755, 30, 20, logo});
  }

  const Rebuilt rebuilt = rebuild(pdf.pages);
  ASSERT_THAT(rebuilt.look.header, SizeIs(2));
  // The logo stands at 755, above the line at 740, so it makes the first row of the header.
  EXPECT_EQ(spelled(rebuilt.look.header[0].right), "{picture}");
  EXPECT_EQ(spelled(rebuilt.look.header[1].left), "Lease 2024");
  EXPECT_EQ(spelled(rebuilt.look.header[1].right), "sheet {page} of {pages}");
  EXPECT_FALSE(rebuilt.look.header[1].first);
  EXPECT_EQ(spelled(rebuilt.look.footer.at(0).center), "Page {page} of {pages}");
  // The four pages show the same image, which is kept once.
  EXPECT_THAT(rebuilt.look.pictures, SizeIs(1));
  EXPECT_THAT(outline(pdf), AllOf(Contains("7\nMore."), Not(Contains("pictures"))));
  // "Lease" went into the header and belongs to no block, so an edit to it has no place and is
  // refused.
  EXPECT_EQ(ERROR_OF(rebuilt.place(pdf.replace("Lease", "Deed"))).code, "redline.edit");
}

TEST(Rebuild, ABlockThatBeginsAPageBeginsOneOfTheRebuiltFileWhereTheTextHasRoom) {
  TypedPdf pdf;
  pdf.line("LEASE", {.x = 291}).line("of a shop", {.x = 279}).new_page();
  pdf.lines({full("Rent"), "is due."}).new_page();
  // This paragraph runs from the third page to the fourth, so no break stands between them. "Keys"
  // then ends the fourth page, and the table begins the fifth.
  pdf.lines({full("Repairs are")}).new_page().lines({"the tenant's.", full("Keys")});
  pdf.new_page().row({"Item", "Fee"}).row({"Keys", "10"});
  // After a title page the page is always turned; a paragraph that runs on to the next page keeps no break.
  EXPECT_THAT(outline(pdf), ElementsAre("LEASE", "of a shop", "page break", full("Rent") + " is due.",
                                        "new page", full("Repairs are") + " the tenant's.", full("Keys"),
                                        "new page", "Item|Fee / Keys|10"));
  const Rebuilt rebuilt = rebuild(pdf.pages);
  // unless_on holds the number, counted from one, of the page that ended at the break: the break
  // between the second and third pages has 2, the one between the fourth and fifth has 4.
  EXPECT_EQ(std::get<PageBreak>(rebuilt.blocks[4]).unless_on, 2);
  EXPECT_EQ(std::get<PageBreak>(rebuilt.blocks[7]).unless_on, 4);
}

TEST(Rebuild, AParagraphKeepsWhereItWentOnToTheNextPageThroughAnEdit) {
  TypedPdf pdf;
  pdf.lines({full("Repairs are")}).new_page().lines({"the tenant's."});
  const Rebuilt rebuilt = rebuild(pdf.pages);
  const auto starts = [](const Block& block) {
    return lists::map(std::get<Paragraph>(block).page_starts,
                      [](const PageStart& start) { return std::pair(start.offset, start.page); });
  };
  // The first line has 78 letters and one space joins it to the next, so the text of the second
  // page starts at offset 79.
  const size_t at = full("Repairs are").size() + 1;
  EXPECT_THAT(starts(rebuilt.blocks[0]), ElementsAre(std::pair(at, 1)));
  const auto edited = applied(rebuilt.blocks, {rebuilt.place(pdf.replace("Repairs", "All repairs"))});
  // "All repairs" is four letters longer than "Repairs", and an offset behind an edit has to move
  // with the text: 79 becomes 83.
  EXPECT_THAT(starts(edited[0]), ElementsAre(std::pair(at + 4, 1)));
}

TEST(Rebuild, TheLookSetsLinesAndParagraphsAsFarApartAsThePdfDid) {
  TypedPdf pdf;
  pdf.lines({full("Rent"), "is due."})
      .lines({full("Repairs"), "are his."})
      .lines({full("Keys"), "are hers."});
  const Rebuilt rebuilt = rebuild(pdf.pages);
  EXPECT_EQ(rebuilt.look.pitch, 12);
  // From the last line of one paragraph to the first of the next is 24 points; less the pitch of
  // 12, that leaves 12.
  EXPECT_EQ(rebuilt.look.paragraph_space, 12);  // a blank line
  EXPECT_EQ(rebuilt.look.pages, 1);
}

TEST(Rebuild, OnTwoPagesOnlyAPageNumberRuns) {
  TypedPdf pdf;
  for (int page = 1; page <= 2; ++page) {
    if (page > 1) pdf.new_page();
    // The same title at the same height on two pages is too little to count as a header, so it
    // stays in the text of both. The number at the foot rises from page to page and does run.
    pdf.at(760).line("Lease", {.x = 291}).at(700).lines({full("Text", "ends.")});
    pdf.at(40).line(concat("- ", page, " -"), {.x = 291});
  }
  const Rebuilt rebuilt = rebuild(pdf.pages);
  EXPECT_THAT(rebuilt.look.header, IsEmpty());
  ASSERT_THAT(rebuilt.look.footer, SizeIs(1));
  EXPECT_EQ(spelled(rebuilt.look.footer[0].center), "- {page} -");
  EXPECT_THAT(outline(pdf),
              ElementsAre("Lease", full("Text", "ends."), "new page", "Lease", full("Text", "ends.")));
}

// Twelve rows of two columns of prose, side by side; the text of the left column and then the right.
std::string two_columns(TypedPdf& pdf) {
  // Returns the text as it should be read, the whole left column and then the right. The left
  // column reaches from 72 to 288 and the right from 324 to 540, which leaves a gutter of 36
  // points.
  std::array<std::string, 2> columns;
  for (char row = 'a'; row < 'm'; ++row) {
    for (const int side : {0, 1}) {
      // The row's letter and the side begin each piece, as in "a0" or "b1", so a line read out of
      // turn shows up in the comparison.
      const std::string words = full(concat(row, side, " of some words"), "on", 36);
      // The two sides are put row by row, so reading the items in the order they were drawn would
      // mix the columns.
      pdf.put(words, {.x = side ? 324.0f : 72});
      columns[side] += words + " ";
    }
    pdf.skip();
  }
  return std::string(text::trim(columns[0] + columns[1]));
}

TEST(Rebuild, TwoColumnsAreReadOneAfterTheOther) {
  TypedPdf pdf;
  // 35 letters from 201 reach to 411, right across the gutter from 288 to 324. One such line must
  // not stop the rest from being read as columns.
  pdf.line("A title that lies across the gutter", {.x = 201}).skip();
  const std::string columns = two_columns(pdf);
  EXPECT_THAT(outline(pdf), ElementsAre("A title that lies across the gutter", columns));
  // The last line in the order of reading belongs to the right column, which starts at 324.
  EXPECT_EQ(rebuild(pdf.pages).text_lines.back().x0, 324);
}

TEST(Rebuild, TwoColumnsWithTheLabelsOfAFigureAreReadOneAfterTheOther) {
  TypedPdf pdf;
  const std::string columns = two_columns(pdf);
  // Below the right column, a figure whose boxes are labelled in small type, each at a height of its own.
  for (int label = 0; label < 20; ++label)
    pdf.at(540 - 5.0f * label).put("Idle", {.x = 330.0f + label, .size = 4});
  EXPECT_THAT(outline(pdf), Contains(columns));
}

// Two columns under a table and its caption as wide as both, or above them: the rows as wide as both stay
// where they stand and whole, and each column is read whole.
TEST(Rebuild, TwoColumnsUnderOrAboveWhatIsAsWideAsBothAreReadOneAfterTheOther) {
  for (const bool table_above : {true, false}) {
    TypedPdf pdf;
    const auto table = [&] {
      pdf.row({"Name", "Loops", "Traces per loop", "Speed"});
      for (int row = 1; row <= 12; ++row)
        pdf.row({concat("bench", row), concat(row, " loops in the nest"), concat(row * 3, ".0 traces"),
                 concat(row, ".5x")});
      pdf.line(
             "Figure 1. The traces of each benchmark, over the whole width of the page, as a caption is set.",
             {.size = 9})
          .skip();
    };
    if (table_above) table();
    const std::string columns = two_columns(pdf);
    if (!table_above) table();
    const auto blocks = outline(pdf);
    // The streamed flag tells which of the two passes failed: 1 with the table above the columns,
    // 0 with it below.
    EXPECT_THAT(blocks, Contains(columns)) << table_above;
    EXPECT_THAT(
        blocks,
        Contains(StartsWith("Name|Loops|Traces per loop|Speed / bench1|1 loops in the nest|3.0 traces|1.5x")))
        << table_above;
  }
}

TEST(Rebuild, EditsFindTheirCellsBelowAMergedHeader) {
  TypedPdf pdf;
  pdf.lines({full("Fees", "are:")}).row({"Kind of", "Net"}, true).row({"work", "price"}, true);
  // The row with an empty first cell continues the one above it, so "£100 a" and "day" become one
  // cell. The five typed rows give a table of three.
  pdf.row({"Survey", "£100 a"}).row({"", "day"}).row({"Report", "£250"}).skip().skip();
  pdf.row({"Scope", "2"}).row({"Annex", "iv"});

  // These edits lie on the second line of the header, on the second line of a cell and in the row
  // after it. "250" stands in the fifth typed row but in row 2 of the table, so each point has to
  // follow its cell through the merging.
  const std::vector edits{pdf.replace("price", "fee"), pdf.replace("day", "week"), pdf.replace("250", "300")};
  EXPECT_THAT(outline(pdf, edits),
              ElementsAre(StartsWith("Fees"), "Kind of work|Net fee / Survey|£100 a week / Report|£300",
                          "Scope\t2", "Annex\tiv"));
  const Rebuilt rebuilt = rebuild(pdf.pages);
  EXPECT_TRUE(std::get<Table>(rebuilt.blocks[1]).layout.ruled);
  EXPECT_THAT(docx::texts(word(rebuilt, {rebuilt.place(edits[2])}, "2026-01-01T00:00:00Z")),
              Contains("£300"));
  // The stretch from "Report" to "250" spans two cells, which one edit may not do.
  EXPECT_EQ(ERROR_OF(rebuilt.place({pdf.before("Report"), pdf.after("250")})).code, "redline.edit");
  // Rows count from zero, so the table in block 1 ends at row 2 and a cell in row 3 is refused
  // when the edits are applied, even though place() was not asked.
  EXPECT_EQ(ERROR_OF(applied(rebuilt.blocks, {{{1, Cell{3, 0}}}})).code, "redline.edit");
}

TEST(Rebuild, ATablesHeaderIsTheBoldRowsAboveItsPlainOnes) {
  const auto layout_of = [](const TypedPdf& pdf) {
    const Rebuilt rebuilt = rebuild(pdf.pages);
    const auto& table = std::get<Table>(rebuilt.blocks.at(0));
    return std::tuple(outline_of(table), table.layout.header, table.layout.ruled);
  };
  TypedPdf captioned;
  // The bold caption stands right above the header and joins its first cell, which then reads
  // "Fees Kind".
  captioned.line("Fees", {.bold = true})
      .row({"Kind", "Net"}, true)
      .row({"Survey", "100"})
      .row({"Plan", "250"});
  EXPECT_EQ(layout_of(captioned), std::tuple("Fees Kind|Net / Survey|100 / Plan|250", true, true));

  TypedPdf all_bold;
  // With no plain row beneath them, bold rows are not taken for a header.
  all_bold.row({"Kind", "Net"}, true).row({"Survey", "100"}, true);
  EXPECT_EQ(layout_of(all_bold), std::tuple("Kind|Net / Survey|100", false, false));

  TypedPdf sparse;
  sparse.row({"Kind", "Net", "Tax"}, true).row({"Survey", "100", "20"}).row({"Plan", "", "50"});
  sparse.row({"Fee", "250", ""});
  EXPECT_EQ(layout_of(sparse), std::tuple("Kind|Net|Tax / Survey|100|20 / Plan||50 / Fee|250|", true, false));

  // The lines of a plain header whose cells have three lines each stay one row above the figures.
  TypedPdf three_lines;
  // Nothing is bold here. The three lines still fold into one header row, and "Fees", alone in its
  // line, gets a row of its own with empty cells instead of joining the header or the figures.
  three_lines.row({"Kind", "Net", "Tax"}).row({"of", "fee", "due"}).row({"work", "paid", "now"});
  three_lines.skip().row({"Fees"}).skip().row({"Survey", "100", "20"}).row({"Plan", "250", "50"});
  EXPECT_EQ(layout_of(three_lines),
            std::tuple("Kind of work|Net fee paid|Tax due now / Fees|| / Survey|100|20 / Plan|250|50", true,
                       false));
}

TEST(Rebuild, ARateTableStaysOneTableThroughItsLabelsAndTwoLineCells) {
  TypedPdf pdf;
  pdf.row({"Kind", "Rate", "Notes"}).at(676).line("Complete", {});
  // A cell of two lines stands round its row's one line; another is drawn after the row below it.
  pdf.at(662).line("Standard interest", {.x = 372}).row({"Standard", "5.37%"}).line("only rate", {.x = 372});
  // "Partial" at 590 lies midway between the rows at 602 and 578 and goes to the upper one,
  // "Capped", though it is drawn before either.
  pdf.at(626).row({"Fixed", "4.04%", "fixed interest"}).at(590).line("Partial", {.x = 372});
  pdf.at(602).row({"Capped", "4.10%"}).at(578).row({"Last", "4.20%"}).at(540).lines({full("After", "it.")});
  EXPECT_THAT(outline(pdf),
              ElementsAre("Kind|Rate|Notes / Complete|| / Standard|5.37%|Standard interest only "
                          "rate / Fixed|4.04%|fixed interest / Capped|4.10%|Partial / Last|4.20%|",
                          StartsWith("After")));
}

TEST(Rebuild, ATitleAndACellDrawnApartAreReadWhereTheyStand) {
  TypedPdf pdf;
  pdf.at(688).row({"Kind", "Rate", "Notes"}).row({"Fixed", "4.04%", "fixed"});
  // A cell of two lines drawn before the rows round it and the text below them, and a title drawn last that
  // is larger than the header below it.
  pdf.at(626).line("1.50%", {.x = 372}).at(614).line("Partial", {.x = 372}).at(664);
  for (const char* kind : {"A", "B", "C", "D", "E", "F"}) pdf.row({kind, "4.10%"});
  pdf.at(590).lines({full("After", "it.")}).at(700).line("Rates", {.size = 20});
  EXPECT_THAT(outline(pdf),
              ElementsAre("h1 Rates",
                          "Kind|Rate|Notes / Fixed|4.04%|fixed / A|4.10%| / B|4.10%| / C|4.10%| / "
                          "D|4.10%|1.50% / E|4.10%|Partial / F|4.10%|",
                          full("After", "it.")));
}

TEST(Rebuild, TheLinesOfCellsSetRoundTheirRowsOneLineStayInThatRow) {
  TypedPdf pdf;
  pdf.cells_at(700, {{72, "Kind"}, {222, "Name"}, {372, "Rate"}, {430, "Cost"}, {500, "Note"}});
  for (const auto& [y, kind, rate] :
       {std::tuple(682, "Fixed", "4.29%"), std::tuple(652, "Capped", "4.10%")}) {
    // The cells of two lines stand 6 points above and below the row's one line, so each row is
    // drawn at three heights: 688, 682 and 676 for the first. The next row starts 18 points lower,
    // at 658.
    pdf.cells_at(y + 6, {{222, concat("Home Loan ", kind)}, {500, "Only Rate"}});
    pdf.cells_at(y, {{72, kind}, {372, rate}, {430, "5.93%"}});
    pdf.cells_at(y - 6, {{222, "Year"}, {500, "Interest"}});
  }
  EXPECT_THAT(outline(pdf),
              ElementsAre("Kind|Name|Rate|Cost|Note / Fixed|Home Loan Fixed Year|4.29%|5.93%|Only "
                          "Rate Interest / Capped|Home Loan Capped Year|4.10%|5.93%|Only Rate Interest"));
}

TEST(Rebuild, ACellForSeveralRowsDrawnHalfwayDownThemStaysInOneRowWithTheLinesOfItsCells) {
  TypedPdf pdf;
  pdf.cells_at(700, {{72, "Loan"}, {222, "Rate"}, {300, "Fee"}, {372, "Reference"}, {500, "Cost"}});
  pdf.cells_at(680, {{72, "Loan A"}, {222, "3.84%"}, {500, "4.39%"}});
  // The label of the middle row has three lines; the cells for every row stand level with its third.
  pdf.cells_at(656, {{72, "Loan B of"}});
  pdf.cells_at(645, {{72, "a low ratio"}, {222, "3.79%"}, {500, "3.80%"}});
  // 634 is about halfway between the first loan at 680 and the last at 586. These cells go whole
  // into the row of "Loan B", the nearest, and stay empty in the other rows.
  pdf.cells_at(634, {{300, "-"}, {372, "Variable Rate"}});
  pdf.cells_at(634, {{72, "(70%)"}});
  pdf.cells_at(610, {{72, "Loan C"}, {222, "3.89%"}, {500, "3.90%"}});
  pdf.cells_at(586, {{72, "Loan D"}, {222, "3.99%"}, {500, "4.00%"}});
  EXPECT_THAT(outline(pdf),
              ElementsAre("Loan|Rate|Fee|Reference|Cost / Loan A|3.84%|||4.39% / Loan B of a low "
                          "ratio (70%)|3.79%|-|Variable Rate|3.80% / Loan C|3.89%|||3.90% / Loan "
                          "D|3.99%|||4.00%"));
}

TEST(Rebuild, TheLinesOfACellStayInOneColumnWhereverTheyEnd) {
  TypedPdf pdf;
  // No row fills every column, so each column reaches from its start to the next one's.
  pdf.row({"Kind", "Rate"}).row({"Fixed", "", "fixed interest"});
  // A cell of two lines starts short of its column; its first line reaches well into it, its second barely.
  pdf.at(674).put("Standard interest", {.x = 362}).at(668).row({"Standard", "5.37%"});
  pdf.at(662).put("on", {.x = 362}).at(650).row({"Capped", "", "capped"});
  EXPECT_THAT(outline(pdf),
              ElementsAre("Kind|Rate| / Fixed||fixed interest / Standard|5.37%|Standard interest "
                          "on / Capped||capped"));
}

TEST(Rebuild, TwoCellsThatStandCloseAreTwoCells) {
  TypedPdf pdf;
  pdf.row({"Kind", "Rate", "Notes"}).row({"Fixed", "4.04%", "fixed interest"});
  // Its first cell ends closer to the second than two letters' height.
  pdf.put("Standard variable rate", {}).put("5.37%", {.x = 222}).row({"", "", "variable"});
  pdf.row({"Capped", "4.10%", "capped"});
  EXPECT_THAT(outline(pdf), ElementsAre("Kind|Rate|Notes / Fixed|4.04%|fixed interest / Standard variable "
                                        "rate|5.37%|variable / Capped|4.10%|capped"));
}

TEST(Rebuild, SignatureLinesAreATableWithoutAHeader) {
  TypedPdf pdf;
  pdf.row({"BUYER", "SELLER"}, true).row({"By: A", "By: B"}).row({"Name: Ann", "Name: Bo"});
  // A bold row above plain ones is not enough to make a header: here the rows are the two sides of
  // a signature block.
  EXPECT_FALSE(std::get<Table>(rebuild(pdf.pages).blocks.at(0)).layout.header);
}

TEST(Rebuild, PicturesStandWhereTheyStoodAndAScannedPageIsKept) {
  TypedPdf pdf;
  const std::string small = png(2), scan = png(4);
  pdf.lines({full("Above", "it.")}).at(400).lines({full("Below", "it.")});
  // Only the first two become blocks. The scan behind a page with this much text, the strip 7
  // points wide and the last two, whose data is not an image, leave nothing behind.
  pdf.pages[0].pictures = {{300, 500, 100, 50, small}, {100, 510, 100, 60, small}, {0, 0, 612, 792, scan},
                           {100, 300, 7, 50, small},   {100, 200, 50, 50, "AAAA"}, {100, 100, 50, 50, "?"}};
  pdf.new_page().pages[1].pictures = {{0, 0, 612, 792, scan}};

  EXPECT_THAT(outline(pdf, {pdf.replace("Below", "Under")}),
              ElementsAre(StartsWith("Above"), "pictures", StartsWith("Under"), "pictures"));
  const Rebuilt rebuilt = rebuild(pdf.pages);
  // The two overlap in height, so they form one group, ordered from left to right. Each is
  // measured from the margin and from the top of the group: 100 less 72 is 28, 300 less 72 is 228,
  // and the second one's top at 550 lies 20 below the first one's at 570.
  EXPECT_THAT(std::get<Pictures>(rebuilt.blocks[1]),
              ElementsAre(testing::FieldsAre(0, 28, 0, 100, 60), testing::FieldsAre(0, 228, 20, 100, 50)));
  // The scan is as wide as the page, 612, and is brought down to the 468 between the margins.
  EXPECT_FLOAT_EQ(std::get<Pictures>(rebuilt.blocks[3]).at(0).width, 468);
  EXPECT_THAT(test::samples::through({"pdfimages", {"-list", "-"}},
                                     std::string(chars_of(rebuild::pdf(rebuilt, {}, "t")))),
              HasSubstr("image      23    12"));
}

TEST(Rebuild, AScannedPageUnderALineOfTextIsKept) {
  TypedPdf pdf;
  const std::string scan = png(4);
  // One line of text over a scan is not the text of the page, so the scan stays, unlike the one
  // behind two paragraphs in the test before.
  pdf.lines({"Case 1:23-cv-00412 Document 5 Filed 03/02/23 Page 1 of 2"});
  pdf.pages[0].pictures = {{0, 0, 612, 792, scan}};
  pdf.new_page().lines({"Case 1:23-cv-00412 Document 5 Filed 03/02/23 Page 2 of 2"});
  pdf.pages[1].pictures = {{0, 0, 612, 792, scan}};
  EXPECT_THAT(outline(pdf), ElementsAre(EndsWith("Page 1 of 2"), "pictures", "new page",
                                        EndsWith("Page 2 of 2"), "pictures"));
}

TEST(Rebuild, AFilingWhoseOnlyTextIsTheStampOnEachPageKeepsEveryPage) {
  TypedPdf pdf;
  const std::string scan = png(4);
  for (int page = 1; page <= 3; ++page) {
    if (page > 1) pdf.new_page();
    // The stamp stands in the top margin of three pages and its number rises, just as a running
    // header would. Since it is all the text there is, it stays in the blocks, and each page keeps
    // its own scan.
    pdf.at(770).line(concat("Case 1:23-cv-00412 Document 5 Filed 03/02/23 Page ", page, " of 3"), {});
    pdf.pages.back().pictures = {{0, 0, 612, 792, scan}};
  }
  EXPECT_THAT(outline(pdf),
              ElementsAre(EndsWith("Page 1 of 3"), "pictures", "new page", EndsWith("Page 2 of 3"),
                          "pictures", "new page", EndsWith("Page 3 of 3"), "pictures"));
}

TEST(Rebuild, AnArabicTextUnderAHeadOnEveryPageIsRebuiltWithItsText) {
  // As the viewer reads a letter that LibreOffice set from right to left: whole lines, ending at the right
  // margin, under a title repeated at the top of every page.
  const std::string head = "عقد سري بين الطرفين";
  const std::vector<std::pair<std::string, float>> body[] = {
      {{"أبرمت هذه الاتفاقية بين شركة النور وشركة الأمل في مدينة القاهرة. يلتزم الطرف الثاني", 59.8f},
       {"بالحفاظ على سرية المعلومات.", 420.4f}},
      {{"تسري هذه الاتفاقية لمدة ثلاث سنوات من تاريخ التوقيع.", 144.4f}},
      {{"وقع الطرفان على هذه الاتفاقية في نسختين أصليتين.", 136.8f}}};
  std::vector<PdfPage> pages;
  for (const auto& lines : body) {
    PdfPage& page = pages.emplace_back(PdfPage{595.3f, 841.9f});
    // From 245 and 105.4 wide, the title is centred on 297.7, the middle of a page 595.3 wide,
    // which is why it is looked for in the centre of the header.
    page.items.push_back({head, 245, 775, 105.4f, 11, false, false, "DejaVuSans"});
    for (float y = 742.4f; const auto& [text, x] : lines) {
      // The width is worked out so that each line ends at 538.5 whatever its start. That shared
      // right edge is what marks the text as set from the right.
      page.items.push_back({text, x, y, 538.5f - x, 11, false, false, "DejaVuSans"});
      y -= 12.8f;
    }
  }
  const Rebuilt rebuilt = rebuild(pages);
  // Three blocks of text and two breaks: the text of page n is block 2n, counted from zero, and
  // the break before it is block 2n - 1.
  EXPECT_THAT(spelled(rebuilt.look.header.at(0).center), head);
  // Each page's lines are one paragraph, set from the right edge as they were, and begin a page.
  ASSERT_EQ(rebuilt.blocks.size(), 5);
  for (size_t page = 0; page < 3; ++page) {
    if (page > 0) {
      EXPECT_EQ(std::get<PageBreak>(rebuilt.blocks[2 * page - 1]).unless_on, page);
    }
    const auto& paragraph = std::get<Paragraph>(rebuilt.blocks[2 * page]);
    EXPECT_EQ(text_of(paragraph.runs),
              text::join(lists::map(body[page], [](const auto& line) { return line.first; }), " "));
    ASSERT_TRUE(paragraph.indent) << page;
    EXPECT_EQ(std::tuple(paragraph.indent->left, paragraph.indent->first, paragraph.indent->align),
              std::tuple(0, 0, Align::Right));
  }
}

TEST(Rebuild, PicturesSideBySideAreOneBlockAndTouchingOnesAreNot) {
  TypedPdf pdf;
  const std::string picture = png(2);
  pdf.lines({full("Above", "it.")}).at(300).lines({full("Below", "it.")});
  // From the top down the pictures fill 580 to 630, 540 to 590, 500 to 550, 450 to 500 and 400 to
  // 450. The first two overlap and form a group. The third overlaps the second but not the first,
  // so it stands alone, and the last two merely touch their neighbours at an edge.
  for (const auto& [x, y] : {std::pair(100, 500), {200, 540}, {300, 580}, {100, 400}, {200, 450}})
    pdf.pages[0].pictures.push_back({float(x), float(y), 50, 50, picture});

  std::vector<size_t> groups;
  for (const Block& block : rebuild(pdf.pages).blocks) {
    if (const auto* pictures = std::get_if<Pictures>(&block)) groups.push_back(pictures->size());
  }
  EXPECT_THAT(outline(pdf), ElementsAre(StartsWith("Above"), "pictures", "pictures", "pictures", "pictures",
                                        StartsWith("Below")));
  EXPECT_THAT(groups, ElementsAre(2, 1, 1, 1));
}

TEST(Rebuild, AFlagIsDrawnInAFaceThatHasIt) {
  TypedPdf pdf;
  pdf.lines({"Rates in \U0001F1E6\U0001F1FA and \U0001F1F3\U0001F1FF."});
  const std::string rebuilt(chars_of(rebuild::pdf(rebuild(pdf.pages), {}, "t")));
  // A face of coloured letters draws each flag as a small picture with its own mask, not as an empty box.
  const std::string listed = test::samples::through({"pdfimages", {"-list", "-"}}, rebuilt);
  size_t pictures = 0;
  // pdfimages lists a mask in a row of its own with the type "smask", so counting those rows
  // counts the flags and leaves out the rows of the images themselves.
  for (const std::string_view line : text::split(listed, "\n")) pictures += line.find(" smask ") != line.npos;
  EXPECT_EQ(pictures, 2);
}

TEST(Rebuild, AnEditLiesInOrderInOneBlockAndOverlapsNoOther) {
  TypedPdf pdf;
  pdf.lines({"Café opens", "at nine."}).lines({full("Closed"), "Sundays."});
  const PdfPoint opens = pdf.before("opens");
  // The first edit runs over the line break inside the paragraph, which goes with the replaced
  // text. The edits are listed in the reverse of their order in the text, which must not matter.
  EXPECT_EQ(outline(pdf, {{opens, pdf.after("at"), "shuts by"}, pdf.replace("Café", "It")})[0],
            "It shuts by nine.");
  // An insertion at the point where another edit begins does not overlap it; the inserted text
  // comes first.
  EXPECT_EQ(outline(pdf, {{opens, opens, "now "}, pdf.replace("opens", "shuts")})[0],
            "Café now shuts\nat nine.");

  // In turn: a page 0, though pages count from one; a page past the last; an item that is not
  // there; an offset past the text; an end before its start; an end in another block; two edits
  // that share "op". Offsets count characters: "Café opens" has 10, so 11 is refused, although it
  // would be the end in bytes.
  const std::vector<PdfTextEdit> refused[] = {{{{0, 0, 0}, opens}},
                                              {{opens, {2, 0, 0}}},
                                              {{opens, {1, 9, 0}}},
                                              {{opens, {1, 0, 11}}},
                                              {{opens, pdf.before("Café")}},
                                              {{opens, pdf.after("Closed")}},
                                              {pdf.replace("é op", "x"), pdf.replace("opens", "y")}};
  for (const auto& edits : refused) EXPECT_EQ(ERROR_OF(outline(pdf, edits)).code, "redline.edit");
}

TEST(Rebuild, NewTextLooksLikeTheCharacterAtItsStart) {
  // The empty run at the end must disappear from each result and must not lend its look to text
  // added at the end.
  const Runs runs{{"ab"}, {"cd", true}, {""}};
  EXPECT_EQ(splice(runs, 1, 3, "X"), (Runs{{"a"}, {"X"}, {"d", true}}));
  // Offset 2 lies between the two runs, and the character that starts there is "c", so the new
  // text takes the look of the second run.
  EXPECT_EQ(splice(runs, 2, 2, "X"), (Runs{{"ab"}, {"X", true}, {"cd", true}}));
  // No character follows the end, so the look is that of the last one, "d".
  EXPECT_EQ(splice(runs, 4, 4, "X"), (Runs{{"ab"}, {"cd", true}, {"X", true}}));
  EXPECT_EQ(splice(runs, 0, 2, ""), (Runs{{"cd", true}}));
  EXPECT_EQ(splice({}, 0, 0, "X"), (Runs{{"X"}}));
}

TEST(Rebuild, ControlCharactersDoNotStopAWordFile) {
  TypedPdf pdf;
  // The XML of a Word file may not hold U+0001, so both control characters have to become spaces
  // before the text is written. The escape "\x01" ends before "in" because "i" is not a hex digit;
  // a letter from a to f there would become part of it.
  pdf.lines({"Pay\x01in\rten days."});
  const Rebuilt rebuilt = rebuild(pdf.pages);
  EXPECT_THAT(docx::texts(word(rebuilt, {rebuilt.place(pdf.replace("ten", "six"))}, "2026-01-01T00:00:00Z")),
              ElementsAre("Pay in six days."));
}

TEST(Rebuild, AbsurdMeasuresGiveAFileOrAStatedError) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Besides infinities and NaN there are finite values near the limit of a float, where a sum or
  // product of two overflows.
  const float absurd[] = {0, -5, 1e-30, 2e4, 3e38, -3e38, kInfinity, -kInfinity, std::nanf("")};
  // The generator starts from its default seed, so each run of the test tries the same pages and a
  // failure can be repeated.
  std::minstd_rand random;
  for (int round = 0; round < 60; ++round) {
    TypedPdf pdf;
    for (int row = 0; row < 12; ++row) pdf.row({"one two a b c d-", "three e f g h i"}, row == 0);
    pdf.lines({" "}).lines({full("Text"), "more."});
    // From one changed measure in the first rounds up to 15 in the last, so both a single odd item
    // and a page full of them are tried. The same item can be picked more than once.
    for (int i = 0; i <= round / 4; ++i) {
      PdfItem& item = pdf.pages[0].items[random() % pdf.pages[0].items.size()];
      *std::array{&item.x, &item.y, &item.width, &item.size}[random() % 4] =
          absurd[random() % std::size(absurd)];
    }
    // Called outside ERROR_OF, so an error from the rebuilding itself fails the test.
    const Rebuilt rebuilt = rebuild(pdf.pages);
    // A PDF may be refused, but only with its own stated code, while the Word file has to be
    // written whatever the measures are.
    EXPECT_THAT(ERROR_OF(rebuild::pdf(rebuilt, {}, "t")).code, AnyOf("no error", "export.pdf"));
    EXPECT_EQ(ERROR_OF(word(rebuilt, {}, "2026-01-01T00:00:00Z")).code, "no error");
  }
}

}
}
