/*
 * Builds Word files from blocks and a look, then searches the XML of their parts for the expected
 * markup. Opening the result as an OfficeFile also checks that its XML parts are well-formed.
 * Lengths go in as points and come out as twentieths of a point, so 36 becomes 720.
 */
#include "export/docx.h"

#include "fixture.h"

namespace quelmor::exports {
namespace {

std::string document_of(const Blocks& blocks, const Look& look = {}) {
  return OfficeFile(docx_with(blocks, look))["word/document.xml"];
}

TEST(Docx, TextIsNeverMarkupAndForbiddenCharactersBecomeBlanks) {
  const std::string document = document_of({paragraph("</w:t> & \"b\"\x01z\uFFFF\tc\nd")});
  // The xml:space attribute is taken out first, so the match does not depend on which runs carry
  // it. XML forbids \x01 and U+FFFF, and each becomes a blank.
  EXPECT_THAT(text::replace_all(document, R"( xml:space="preserve")", ""),
              HasSubstr("<w:t>&lt;/w:t&gt; &amp; &quot;b&quot; z </w:t><w:tab/><w:t>c</w:t>"
                        R"(<w:br w:type="textWrapping"/><w:t>d</w:t>)"));
}

TEST(Docx, ParagraphsCarryTheirStyleAndIndent) {
  const std::string document =
      document_of({heading(0, "a"), heading(9, "b"), Paragraph{plain("c"), true},
                   Paragraph{.indent = Indent{36, -18}}, Paragraph{.indent = Indent{0, 10, Align::Right}}});
  // Heading levels outside 1 to 6 are drawn to the nearest end: 0 gives Heading1 and 9 gives
  // Heading6. A negative first line becomes a hanging indent, -18 points giving 360.
  EXPECT_THAT(captures("<w:pPr>(.*?)</w:pPr>", document),
              ElementsAre(R"(<w:pStyle w:val="Heading1"/>)", R"(<w:pStyle w:val="Heading6"/>)",
                          R"(<w:pStyle w:val="Quote"/>)", R"(<w:ind w:left="720" w:hanging="360"/>)",
                          R"(<w:ind w:left="0" w:firstLine="200"/><w:jc w:val="right"/>)"));
}

TEST(Docx, ANumberedListRunsOnUntilSomethingEndsIt) {
  const Block top = numbered(0, ""), inner = numbered(1, "");
  // A new numId restarts the count. An explicit start, a paragraph or a bullet at the same depth
  // ends a list; a deeper bullet does not. Going back to the outer list ends the inner one, hence
  // 21 and then 22. Depths 8 and 200 share a list, as depth stops at 8.
  const std::pair<Blocks, std::string> cases[]{
      {{top, top, numbered(0, "", 3), top}, "20 20 21 21"},
      {{top, paragraph(""), top}, "20 21"},
      {{top, inner, top, inner}, "20 21 20 22"},
      {{top, bullet(1, ""), top, bullet(0, ""), top}, "20 10 20 10 21"},
      {{numbered(8, ""), numbered(200, "")}, "20 20"},
  };
  for (const auto& [blocks, lists] : cases) {
    EXPECT_EQ(text::join(captures(R"(numId w:val="(\d+))", document_of(blocks)), " "), lists);
  }
  EXPECT_THAT(OfficeFile(docx_with(Blocks{numbered(1, "", 7)}))["word/numbering.xml"],
              HasSubstr(R"(<w:lvlOverride w:ilvl="1"><w:startOverride w:val="7"/>)"));
}

TEST(Docx, ATableIsFilledOutAndUsesWidthsThatFit) {
  // The longest row gives two columns. Widths 1 and 3 share the page as 2256 and 6769, and the
  // spare 9 is ignored. Too few widths, or widths that add up to zero, give equal columns.
  const std::pair<std::vector<float>, std::string> cases[]{
      {{1, 3, 9}, "2256 6769"}, {{1}, "4513 4513"}, {{0, 0}, "4513 4513"}};
  for (const auto& [widths, grid] : cases) {
    const std::string document = document_of({table({{"a", "b"}, {"c"}, {}}, {.widths = widths})});
    EXPECT_EQ(text::join(captures(R"(gridCol w:w="(\d+))", document), " "), grid);
    // Three rows of two columns make six cells, so the short row and the empty one are filled out.
    EXPECT_THAT(captures("(<w:tc>)", document), SizeIs(6));
    EXPECT_THAT(captures("<w:b/>.*?>(.)</w:t>", document), ElementsAre("a", "b"));
  }
  EXPECT_THAT(document_of({table({}), table({{}, {}})}), HasSubstr("<w:body><w:sectPr>"));
}

TEST(Docx, TheLookSetsThePageAndTheFonts) {
  // The margins run top, right, bottom, left. The header sits at half the top margin, 300 of 600,
  // but the footer at 720, less than half of 1800. Size 10.25 is 20.5 half-points and is written
  // as 21.
  const OfficeFile file(
      docx_with({}, {.font = "A&B", .size = 10.25, .page = {{612, 792}}, .margins = {{30, 40, 90, 60}}}));
  EXPECT_THAT(file["word/document.xml"],
              HasSubstr(R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="600" w:right="800" )"
                        R"(w:bottom="1800" w:left="1200" w:header="300" w:footer="720")"));
  EXPECT_THAT(file["word/styles.xml"], HasSubstr(R"(w:cs="A&amp;B"/><w:sz w:val="21"/>)"));
}

TEST(Docx, AHeaderAbsentFromPageOneLeavesItsFooter) {
  // Just the footer is meant for page one. Word then needs a separate first page, whose header
  // part is empty and whose footer repeats the usual one.
  Look look{.header = {{.left = {field::Text{"Acme"}}}},
            .footer = {{.right = {field::Page()}, .first = true}}};
  const OfficeFile file(docx_with({}, look));
  EXPECT_THAT(file["word/document.xml"], HasSubstr("<w:titlePg/>"));
  EXPECT_THAT(file["word/header1.xml"], HasSubstr("Acme"));
  EXPECT_THAT(file["word/header2.xml"], AllOf(HasSubstr("<w:p>"), Not(HasSubstr("Acme"))));
  EXPECT_THAT(file["word/footer2.xml"], HasSubstr("PAGE"));

  look.header[0].first = true;
  EXPECT_THAT(document_of({}, look), Not(AnyOf(HasSubstr("titlePg"), HasSubstr(R"("first")"))));
}

TEST(Docx, PicturesThatCannotBeShownArePassedOver) {
  // The first picture has no width and is raised to one point, 12700 units, beside a height of
  // two. The second is not an image and the third points past the list of two, so neither is
  // drawn.
  const OfficeFile file(docx_with(Blocks{Pictures{{0, 0, 0, 0, 2}, {1, 50, 0, 9, 9}, {2, 99, 0, 9, 9}}},
                                  {.pictures = {png(), copy_of(bytes_of("no picture"))}}));
  EXPECT_THAT(captures("<wp:extent (.*?)/>", file["word/document.xml"]),
              ElementsAre(R"(cx="12700" cy="25400")"));
  EXPECT_THAT(file["word/_rels/document.xml.rels"], HasSubstr("media/image1.png"));
  EXPECT_THAT(file.package.parts(), Contains(testing::Field(&zip::Entry::name, "word/media/image1.png")));
}

}
}
