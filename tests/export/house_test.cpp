/*
 * Pours exported documents into a firm's own Word file and checks what is taken from each side.
 * The fixture builds a small house file part by part, and a test changes the parts it cares about.
 * check then reports what the house offers, while pour exports blocks, applies the house to them
 * and opens the result. Both write the house to bytes first, so the code under test reads it as it
 * would a file from disk.
 */
#include "export/house.h"

#include "export/docx.h"
#include "export/office.h"
#include "fixture.h"

namespace quelmor::exports {
namespace {

using text::concat;

constexpr auto kDocument = "word/document.xml";
constexpr auto kStyles = "word/styles.xml";
constexpr auto kNumbering = "word/numbering.xml";
constexpr auto kTypes = "[Content_Types].xml";
constexpr auto kRelationships = "word/_rels/document.xml.rels";

// The third argument is markup placed inside the style, such as the result of font.
std::string style(std::string_view id, std::string_view name, std::string_view more = "") {
  return concat(R"(<w:style w:styleId=")", id, R"("><w:name w:val=")", name, R"("/>)", more, "</w:style>");
}

std::string relationships(std::string_view content) {
  return concat(R"(<Relationships xmlns=")", office::kPackageRelationshipsNamespace, R"(">)", content,
                "</Relationships>");
}

std::string font(std::string_view name) {
  return concat(R"(<w:rFonts w:ascii=")", name, R"("/>)");
}

class HouseTest : public testing::Test {
 protected:
  // Sets up the parts that the tests start from: types, relationships, a body and styles. There is
  // no numbering or theme, so a test that needs one adds it. The main part is declared as a
  // template, which pouring has to turn into a document.
  HouseTest() {
    house.set(kTypes, concat(R"(<Types xmlns=")", office::kContentTypesNamespace,
                             R"("><Override ContentType="wordprocessingml.template.main+xml"/></Types>)"));
    house.set(kRelationships, relationships(""));
    set_body("<w:p>Sample</w:p>");
    set(kStyles, "styles", "");
  }

  // Wraps the content in a root element that binds the w prefix, without which the part would not
  // be well-formed. A second call for the same part replaces the first.
  void set(std::string_view part, std::string_view root, std::string_view content) {
    house.set(part, concat("<w:", root, R"( xmlns:w=")", office::kWordNamespace, R"(">)", content,
                           "</w:", root, '>'));
  }
  void set_body(std::string_view body) { set(kDocument, "document", concat("<w:body>", body, "</w:body>")); }

  house::Summary check() const { return house::check(house.write().value()); }
  OfficeFile pour(const Blocks& blocks) const {
    return OfficeFile(house::apply(house.write().value(), docx_with(blocks)));
  }

  Package house;
};

TEST_F(HouseTest, TheBodyIsReplacedAndTheRestStays) {
  set("word/header1.xml", "hdr", "Acme LLP");
  house.set("docProps/thumbnail.jpeg", "picture");
  // The relationship to the thumbnail must go together with the picture, or it would point to a
  // part that is no longer there. The second relationship has to stay as it is.
  house.set(
      "_rels/.rels",
      relationships(R"(<Relationship Id="1" Target="docProps/thumbnail.jpeg"/><Relationship Id="2"/>)"));
  const OfficeFile file = pour({paragraph("Dear Ann")});

  EXPECT_THAT(file[kDocument], AllOf(HasSubstr("Dear Ann"), Not(HasSubstr("Sample"))));
  for (const char* part : {"word/header1.xml", kStyles, kRelationships})
    EXPECT_EQ(file[part], house.text(part));
  EXPECT_THAT(file[kTypes], HasSubstr("wordprocessingml.document.main+xml"));
  EXPECT_EQ(file["_rels/.rels"], relationships(R"(<Relationship Id="2"/>)"));
  EXPECT_FALSE(file.package.text("docProps/thumbnail.jpeg"));
  // No list was poured, so no numbering part may be added.
  EXPECT_FALSE(file.package.text(kNumbering));
}

TEST_F(HouseTest, OnlyTheBodysOwnPageSetupIsKept) {
  // This page setup sits in a paragraph of the sample text and ends an earlier section, so it goes
  // with that text.
  const std::string inner = "<w:p><w:pPr><w:sectPr><w:cols/></w:sectPr></w:pPr></w:p>";
  // The last case holds a page setup within a page setup, as a tracked change does. Cutting at the
  // first closing tag would keep half of it.
  for (const std::string kept :
       {"<w:sectPr><w:pgSz/></w:sectPr>", "<w:sectPr/>", "",
        "<w:sectPr><w:pgSz/><w:sectPrChange><w:sectPr><w:cols/></w:sectPr></w:sectPrChange></w:sectPr>"}) {
    set_body(inner + kept);
    EXPECT_THAT(captures("<w:body[^>]*>(.*)</w:body>", pour({})[kDocument]), ElementsAre(kept));
  }
}

TEST_F(HouseTest, ATableNeverRunsOffTheHousesPage) {
  // The table is 9026 wide. With a left margin of 1440 the page leaves 12240 - 1440 - 1440 = 9360,
  // so the fixed width stays. With 4000 it leaves 6800, and the table takes 5000 fiftieths of a
  // percent, the full width.
  for (const auto& [margin, width] :
       {std::pair{1440, R"(w:w="9026" w:type="dxa")"}, {4000, R"(w:w="5000" w:type="pct")"}}) {
    set_body(concat(R"(<w:sectPr><w:pgSz w:w="12240"/><w:pgMar w:right="1440" w:left=")", margin,
                    R"("/></w:sectPr>)"));
    EXPECT_THAT(captures("<w:tblW (.*?)/>", pour({table({{"a"}})})[kDocument]), ElementsAre(width));
  }
}

TEST_F(HouseTest, StylesGoByNameAndAreCopiedWhenMissing) {
  set(kStyles, "styles", style("Titre1", "Heading 1") + style("Heading2", "Something else"));
  const OfficeFile file = pour({heading(1, "a"), heading(2, "b"), Paragraph{.quote = true}});
  // Heading 1 is found by its name although its id is Titre1. The id Heading2 belongs to a style
  // of another name, so the copied style gets a prefixed id. Nothing uses Quote, which keeps its
  // own.
  EXPECT_THAT(captures(R"(pStyle w:val="(\w+))", file[kDocument]),
              ElementsAre("Titre1", "QuelmorHeading2", "Quote"));
  EXPECT_THAT(captures(R"(styleId="(\w+))", file[kStyles]),
              ElementsAre("Titre1", "Heading2", "QuelmorHeading2", "Quote"));
}

TEST_F(HouseTest, ListsAreCopiedAboveTheHousesOwn) {
  set(kNumbering, "numbering",
      R"(<w:abstractNum w:abstractNumId="7"/><w:num w:numId="19"/><w:numIdMacAtCleanup w:val="99"/>)");
  const OfficeFile file = pour({numbered(0, "a"), bullet(0, "b"), numbered(0, "c")});
  // The house's highest list is 19, so the new ones start at 20. The bullets take 20 and the two
  // numbered lists 21 and 22, whatever their order in the text.
  EXPECT_THAT(captures(R"(numId w:val="(\d+))", file[kDocument]), ElementsAre("21", "20", "22"));
  // Definitions, then each list with the definition it uses, then the clean-up mark.
  EXPECT_THAT(
      captures(R"(<w:(?:abstractNum|abstractNumId|num|numIdMacAtCleanup) \S+?="(\d+))", file[kNumbering]),
      ElementsAre("7", "8", "9", "19", "20", "8", "21", "9", "22", "9", "99"));
}

TEST_F(HouseTest, AMissingNumberingPartIsMadeAndDeclaredOnce) {
  const OfficeFile first = pour({bullet(0, "a")});
  EXPECT_THAT(first[kNumbering], HasSubstr(R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/>)"));
  EXPECT_THAT(first[kRelationships], HasSubstr(R"(Target="numbering.xml")"));
  EXPECT_THAT(first[kTypes], HasSubstr("/word/numbering.xml"));

  // The first result becomes the house, without its numbering part but still with the entries that
  // declare it. Pouring a list must make the part again and leave those entries as they are, not
  // add them twice.
  house = first.package;
  house.remove(kNumbering);
  const OfficeFile second = pour({bullet(0, "a")});
  for (const char* part : {kRelationships, kTypes}) EXPECT_EQ(second[part], first[part]);
}

TEST_F(HouseTest, AFileWithAnotherPrefixAndSingleQuotesPoursAsWell) {
  const auto part = [](std::string_view root, std::string_view content) {
    return concat("<ns0:", root, " xmlns:ns0='", office::kWordNamespace, "'>", content, "</ns0:", root, '>');
  };
  // The margins leave 12240 - 4000 - 1440 = 6800, less than the table's fixed width, so the table
  // below must switch to a percentage.
  const std::string section =
      "<ns0:sectPr><ns0:pgSz ns0:w='12240'/><ns0:pgMar ns0:left='4000' ns0:right='1440'/></ns0:sectPr>";
  house.set(kDocument, part("document", concat("<ns0:body><ns0:p/>", section, "</ns0:body>")));
  house.set(kStyles, part("styles",
                          "<ns0:style ns0:styleId='Titre1'><ns0:name ns0:val='heading 1'/><ns0:rPr>"
                          "<ns0:rFonts ns0:ascii='Garamond'/></ns0:rPr></ns0:style>"));
  house.set(kNumbering,
            part("numbering", "<ns0:abstractNum ns0:abstractNumId='7'/><ns0:num ns0:numId='19'/>"));
  // Each element's attribute, read as Word reads it: by namespace, whatever the prefix.
  const auto values = [](const std::string& markup, std::string_view element, std::string_view attribute) {
    std::vector<std::string> found;
    const auto tree = xml::Document::parse(markup);
    for (const xml::Element each : tree->root().descendants()) {
      if (each.is(office::kWordNamespace, element)) {
        // An element without the attribute adds "-", so it still shows in the list instead of
        // dropping out unseen.
        found.emplace_back(each.attribute(office::kWordNamespace, attribute).value_or("-"));
      }
    }
    return found;
  };

  EXPECT_EQ(check().heading_font, "Garamond");
  const OfficeFile file = pour({heading(1, "a"), heading(2, "b"), bullet(0, "c"), table({{"x"}})});
  // Heading 1 is matched by name despite the other prefix. Heading 2 is missing and copied, and
  // here its plain id is free.
  EXPECT_THAT(values(file[kStyles], "style", "styleId"), ElementsAre("Titre1", "Heading2"));
  EXPECT_THAT(values(file[kDocument], "pStyle", "val"), ElementsAre("Titre1", "Heading2"));
  EXPECT_THAT(values(file[kDocument], "numId", "val"), ElementsAre("20"));
  EXPECT_THAT(values(file[kNumbering], "num", "numId"), ElementsAre("19", "20"));
  EXPECT_THAT(values(file[kDocument], "tblW", "type"), ElementsAre("pct"));
  // The house's page setup stays as written, single quotes included, while its empty sample
  // paragraph is gone.
  EXPECT_THAT(file[kDocument],
              AllOf(EndsWith(section + "</ns0:body></ns0:document>"), Not(HasSubstr("<ns0:p/>"))));
}

TEST_F(HouseTest, FontsComeFromTheStyleTheDefaultsOrTheTheme) {
  house.set("word/theme/theme1.xml",
            concat(R"(<a:theme xmlns:a=")", office::kDrawingNamespace,
                   R"("><a:fontScheme><a:majorFont><a:latin typeface="Major"/></a:majorFont>)",
                   R"(<a:minorFont><a:latin typeface="Minor"/></a:minorFont></a:fontScheme></a:theme>)"));
  const std::string defaults = concat("<w:docDefaults>", font("Default"), "</w:docDefaults>");
  // Without styles the theme gives both fonts, and document defaults come before the theme. A
  // heading style that names no font takes the theme's major font even though defaults exist.
  // Fonts named by the styles themselves win over both.
  const struct {
    std::string styles, body, heading;
  } cases[]{
      {"", "Minor", "Major"},
      {defaults, "Default", "Default"},
      {defaults + style("N", "Normal") + style("H", "heading 1"), "Default", "Major"},
      {defaults + style("N", "Normal", font("A")) + style("H", "Heading 1", font("B")), "A", "B"},
  };
  for (const auto& [styles, body, heading] : cases) {
    set(kStyles, "styles", styles);
    EXPECT_EQ(check().body_font, body) << styles;
    EXPECT_EQ(check().heading_font, heading) << styles;
  }
}

TEST_F(HouseTest, OnlyAPictureInAHeaderIsALogo) {
  set_body("<w:sectPr><w:footerReference/></w:sectPr>");
  set("word/footer1.xml", "ftr", "<w:drawing/>");
  // The footer's drawing must not count as a logo. The picture added afterwards in header2.xml
  // does, although the body has no reference to that header.
  EXPECT_TRUE(check().footer);
  EXPECT_FALSE(check().header || check().logo);
  set("word/header2.xml", "hdr", "<w:pict/>");
  EXPECT_TRUE(check().logo);
}

TEST_F(HouseTest, MacrosEntitiesAndOtherFilesAreRefused) {
  // Each fault starts from this copy, so a refusal comes from that fault alone and not from one
  // left behind by the case before.
  const Package sound = house;
  const std::pair<const char*, const char*> faults[]{
      {kTypes, "<Types>macroEnabled</Types>"},
      {kDocument, R"(<w:document xmlns:w="http://purl.oclc.org/ooxml/wordprocessingml/main"><w:body>)"},
      {kDocument, "\xFF\xFE"},
      {"word/header1.xml", R"(<!DOCTYPE x [<!ENTITY e SYSTEM "file:///etc/passwd">]><x>&e;</x>)"},
  };
  // Both ways in are tried: check when a house is chosen and apply when a document is poured. Each
  // must refuse with the same code.
  for (const auto& [part, data] : faults) {
    house = sound;
    house.set(part, data);
    EXPECT_EQ(ERROR_OF(check()).code, "house_style.not_usable") << data;
    EXPECT_EQ(ERROR_OF(pour({})).code, "house_style.not_usable") << data;
  }
  // What the pouring needs is there when the file is chosen, not only when a Word file is exported.
  for (const auto& broken : {+[](Package& file) { file.remove(kStyles); },
                             +[](Package& file) {
                               // The body is never closed, so the part is not well-formed XML.
                               file.set(kDocument, concat(R"(<w:document xmlns:w=")", office::kWordNamespace,
                                                          R"("><w:body><w:p/></w:document>)"));
                             }}) {
    house = sound;
    broken(house);
    EXPECT_EQ(ERROR_OF(check()).code, "house_style.not_usable");
    EXPECT_EQ(ERROR_OF(pour({})).code, "house_style.not_usable");
  }
  EXPECT_EQ(ERROR_OF(house::check(bytes_of("%PDF-1.7"))).code, "house_style.not_usable");
  // Here the house is sound and the exported document is not, so the error is one of export and
  // does not blame the house style.
  EXPECT_EQ(ERROR_OF(house::apply(sound.write().value(), bytes_of("junk"))).code, "export.write");
}

}
}
