/*
 * Checks reading and editing of Word documents on small packages built in memory. A fragment of
 * body XML is wrapped by word_file, read back by texts and blocks, and edited by with_changes into
 * a copy that is then read again or compared as XML. An edit names a paragraph by its number in
 * reading order and a range in that paragraph's text, so the reading tests fix the numbers on
 * which the editing tests rely. The two random tests compare the code with a simple model computed
 * beside it, from fixed seeds, so that a failure repeats.
 */
#include "redline/docx/docx.h"

#include <random>

#include "redline/docx/word_diff.h"
#include "support/expect.h"
#include "word_file.h"

namespace quelmor::redline::docx {
namespace {

using test::body_of, test::word_file;

// Gives the body's XML rather than its text, so that a case can pin down where the revision marks
// lie, how runs are split and what markup stays as it was.
std::string edited(std::string_view paragraph, const std::vector<Edit>& edits) {
  return body_of(with_changes(word_file(paragraph), edits, "now"));
}

TEST(WordReading, NumbersParagraphsAndShowsOnlyTheCurrentText) {
  // The tab stop inside w:tabs is paragraph formatting and gives no character. The inserted tab is
  // current text, the deleted break is not. Reading both branches of the AlternateContent would
  // give "once" twice.
  const Bytes file = word_file(R"(
      <w:sdt><w:sdtContent><w:p><w:pPr><w:pStyle w:val="H"/><w:tabs><w:tab/></w:tabs></w:pPr>
        <w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t></w:r><w:ins><w:r><w:rPr><w:b/></w:rPr><w:tab/></w:r></w:ins>
        <w:del><w:r><w:br/></w:r></w:del><w:r><w:rPr><w:b w:val="0"/></w:rPr><w:t>😀</w:t>
        <w:pict><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></w:pict></w:r></w:p>
      </w:sdtContent></w:sdt>
      <w:tbl><w:tr><w:tc><w:p/><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl></w:tc><w:tc/></w:tr></w:tbl>
      <w:p><w:r><mc:AlternateContent><mc:Choice><w:t>once</w:t></mc:Choice>
        <mc:Fallback><w:t>once</w:t></mc:Fallback></mc:AlternateContent></w:r></w:p>)");

  // Numbers follow the order in which the paragraphs open: the outer one is 0, the one boxed
  // inside it 1, the empty ones in the two tables 2 and 3. The boxed words are not part of the
  // text of the paragraph around them.
  EXPECT_THAT(texts(file), ElementsAre("a\t😀", "boxed", "", "", "once"));
  const auto shown = json::encode(blocks(file));
  // Neighbouring runs of one look are joined, so the bold "a" and the bold inserted tab are one
  // run, and w:b with the value 0 starts another. The heading key is left out where there is no
  // heading, as in the next block.
  EXPECT_EQ(json::dump(shown[0]), R"({"kind":"paragraph","paragraph":0,"heading":2,"runs":[)"
                                  R"({"text":"a\t","bold":true,"italic":false,"code":false},)"
                                  R"({"text":"😀","bold":false,"italic":false,"code":false}]})");
  EXPECT_EQ(json::dump(shown[1]), R"({"kind":"paragraph","paragraph":1,"runs":[)"
                                  R"({"text":"boxed","bold":false,"italic":false,"code":false}]})");
  // The inner table is no block of its own: its paragraph joins those of the outer cell. A cell
  // without a paragraph gives an empty list.
  EXPECT_EQ(json::dump(shown[2]),
            R"({"kind":"table","rows":[[[{"paragraph":2,"runs":[]},{"paragraph":3,"runs":[]}],[]]]})");
  // The table is one block but holds two paragraphs, so block 3 has paragraph number 4. An edit
  // needs the number, not the index of the block.
  EXPECT_EQ(shown[3]["paragraph"], 4);
}

TEST(WordReading, HeadingsAreNamedSoInTheStyles) {
  // Case, extra spaces and a plus sign are tolerated, a word after the number is not. 259 is 256 +
  // 3, so a number cut to eight bits before its range is checked would pass for heading 3.
  const std::pair<const char*, std::optional<uint8_t>> cases[] = {{"Heading 2", 2},
                                                                  {"heading 7", std::nullopt},
                                                                  {"Title", 1},
                                                                  {"heading 1 Char", std::nullopt},
                                                                  {"HEADING  +3 ", 3},
                                                                  {"heading 259", std::nullopt},
                                                                  {"Heading", std::nullopt}};
  std::string styles, body;
  // Style S0 belongs to the first case and to the first paragraph, and so on, so block i answers
  // case i.
  for (size_t i = 0; i < std::size(cases); ++i) {
    styles += text::concat(R"(<w:style w:styleId="S)", i, R"("><w:name w:val=")", cases[i].first,
                           R"("/></w:style>)");
    body += text::concat(R"(<w:p><w:pPr><w:pStyle w:val="S)", i, R"("/></w:pPr></w:p>)");
  }
  const auto shown = blocks(word_file(body, styles));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(std::get<ParagraphBlock>(shown.at(i)).heading, cases[i].second) << cases[i].first;
}

// If such a stray w:p took a number, edits to later paragraphs would go to the wrong one.
TEST(WordReading, FindsNoParagraphInTheLookOrTheTextOfARun) {
  EXPECT_THAT(texts(word_file("<w:p><w:r><w:t>a<w:p/></w:t></w:r></w:p>")), ElementsAre("a"));
  EXPECT_THAT(texts(word_file("<w:p><w:r><w:rPr><w:p/></w:rPr><w:t>a</w:t></w:r></w:p>")), ElementsAre("a"));
}

// In the strict form of the standard, and with the main part where the package's relationships say.
TEST(WordReading, ReadsAndEditsEitherFormWhereverItsMainPartIs) {
  // The target begins with a slash, so it counts from the root of the package, while the part is
  // stored under its name without the slash.
  const auto package_of = [](std::string_view word, std::string_view relationship, std::string_view part) {
    exports::Package package;
    package.set("[Content_Types].xml", "<Types/>");
    package.set("_rels/.rels", text::concat(R"(<Relationships><Relationship Id="r1" Type=")", relationship,
                                            R"(" Target="/)", part, R"("/></Relationships>)"));
    package.set(
        part,
        text::concat(R"(<w:document xmlns:w=")", word,
                     R"("><w:body><w:p><w:r><w:t>Pay Ann now.</w:t></w:r></w:p></w:body></w:document>)"));
    return package.write().value();
  };
  // The first case changes the namespaces and keeps the usual path, the second does the reverse,
  // so a failure tells which of the two was not followed.
  const struct {
    std::string_view word, relationship, part;
  } cases[] = {
      {"http://purl.oclc.org/ooxml/wordprocessingml/main",
       "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument", "word/document.xml"},
      {exports::office::kWordNamespace,
       "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
       "word/document2.xml"},
  };
  for (const auto& [word, relationship, part] : cases) {
    const Bytes file = package_of(word, relationship, part);
    EXPECT_THAT(texts(file), ElementsAre("Pay Ann now.")) << part;
    // The range is half open: "Pay " takes characters 0 to 3, so 4 to 7 is "Ann".
    const Bytes copy = with_changes(file, std::vector<Edit>{{0, 4, 7, "Bob"}}, "now");
    EXPECT_THAT(texts(copy), ElementsAre("Pay Bob now.")) << part;
    const std::string stored = exports::Package::read(copy)->text(part).value();
    EXPECT_THAT(stored, AllOf(HasSubstr(word), HasSubstr("<w:ins "))) << "still in its own form and place";
  }
}

// A text that lies only in a text box, with the copy that older programs show instead.
TEST(WordReading, ATextBoxCanBeEdited) {
  const Bytes file = word_file(R"(<w:p><w:r><mc:AlternateContent><mc:Choice><w:drawing><w:txbxContent>
      <w:p><w:r><w:t>Pay Ann now.</w:t></w:r></w:p></w:txbxContent></w:drawing></mc:Choice><mc:Fallback><w:pict>
      <w:txbxContent><w:p><w:r><w:t>Pay Ann now.</w:t></w:r></w:p></w:txbxContent></w:pict></mc:Fallback>
      </mc:AlternateContent></w:r></w:p>)");
  // The paragraph around the box has no text but still takes number 0, and the fallback's copy
  // takes none, so the boxed text is paragraph 1.
  EXPECT_THAT(texts(file), ElementsAre("", "Pay Ann now."));
  EXPECT_EQ(std::get<ParagraphBlock>(blocks(file).at(1)).paragraph, 1u);
  EXPECT_THAT(texts(with_changes(file, std::vector<Edit>{{1, 4, 7, "Bob"}}, "now")),
              ElementsAre("", "Pay Bob now."));
}

TEST(WordReading, RefusesWhatIsNoWordDocument) {
  exports::Package with_entity;
  with_entity.set("word/document.xml", R"(<!DOCTYPE d [<!ENTITY e SYSTEM "file:///etc/passwd">]><d>&e;</d>)");
  // Bytes that are no package, XML whose paragraph is not closed and a part that declares an
  // external entity fail for different reasons but give the same code.
  for (const Bytes& file : {copy_of(bytes_of("%PDF")), word_file("<w:p>"), with_entity.write().value()}) {
    EXPECT_EQ(ERROR_OF(texts(file)).code, "redline.not_word");
  }
}

// An edit may cover more than it changes: in the first case 0 to 10 is all of "in 30 days", yet
// just "30" is deleted and "60" inserted, both with the old run's bold. New ids go on from the one
// already there, so 42 and 43 follow the bookmark's 41.
TEST(TrackedChanges, AreWrittenWordByWordWhereTheyBelong) {
  // In new text a tab and a newline become elements, a carriage return becomes a character
  // reference, and \x01, which XML 1.0 cannot hold, is dropped. The footnote reference stays
  // outside the deletion, which is therefore split in two. The run with the ruby is wrapped whole.
  // The w:br among the run properties is no text, so 0 to 1 means the "a". An edit that changes
  // nothing leaves even the single quotes alone.
  const struct {
    const char* paragraph;
    Edit edit;
    const char* result;
  } cases[] = {
      {R"(<w:p><w:bookmarkStart w:id="41"/><w:r><w:rPr><w:b/></w:rPr><w:t>in 30 days</w:t></w:r></w:p>)",
       {0, 0, 10, "in 60 days"},
       R"(<w:p><w:bookmarkStart w:id="41"/><w:r><w:rPr><w:b/></w:rPr><w:t>in </w:t></w:r>)"
       R"(<w:del w:id="42"><w:r><w:rPr><w:b/></w:rPr><w:delText>30</w:delText></w:r></w:del>)"
       R"(<w:ins w:id="43"><w:r><w:rPr><w:b/></w:rPr><w:t>60</w:t></w:r></w:ins>)"
       R"(<w:r><w:rPr><w:b/></w:rPr><w:t> days</w:t></w:r></w:p>)"},
      {"<w:p/>",
       {0, 0, 0, "<a>\t\x01\r\n"},
       R"(<w:p><w:ins w:id="1"><w:r><w:t>&lt;a&gt;</w:t><w:tab/><w:t>&#13;</w:t><w:br/></w:r></w:ins></w:p>)"},
      {"<w:p><w:r><w:t>a</w:t><w:footnoteReference/><w:t>b</w:t></w:r></w:p>",
       {0, 0, 2, ""},
       R"(<w:p><w:del w:id="1"><w:r><w:delText>a</w:delText></w:r></w:del><w:r><w:footnoteReference/></w:r>)"
       R"(<w:del w:id="2"><w:r><w:delText>b</w:delText></w:r></w:del></w:p>)"},
      {"<w:p><w:r><w:ruby><w:r><w:t>漢字</w:t></w:r></w:ruby></w:r></w:p>",
       {0, 0, 2, ""},
       R"(<w:p><w:del w:id="1"><w:r><w:ruby><w:r><w:delText>漢字</w:delText></w:r></w:ruby></w:r></w:del></w:p>)"},
      {"<w:p><w:r><w:rPr><w:br/></w:rPr><w:t>a</w:t></w:r></w:p>",
       {0, 0, 1, ""},
       R"(<w:p><w:del w:id="1"><w:r><w:rPr><w:br/></w:rPr><w:delText>a</w:delText></w:r></w:del></w:p>)"},
      {"<w:p><w:r w:rsidR='1'><w:t>same</w:t></w:r></w:p>",
       {0, 0, 4, "same"},
       "<w:p><w:r w:rsidR='1'><w:t>same</w:t></w:r></w:p>"},
  };
  for (const auto& [paragraph, edit, result] : cases) EXPECT_EQ(edited(paragraph, {edit}), result);
}

TEST(TrackedChanges, ThatDoNotFitAreRefused) {
  // The paragraph has five characters, "abc" and two in the ruby. In order: there is no paragraph
  // 1, the range ends before it starts, 6 is past the end, the second edit overlaps and precedes
  // the first, and 4 to 5 would cut the ruby in half.
  const std::vector<Edit> cases[] = {{{1, 0, 0, "x"}},
                                     {{0, 2, 1, "x"}},
                                     {{0, 0, 6, "x"}},
                                     {{0, 1, 3, "x"}, {0, 0, 2, "y"}},
                                     {{0, 4, 5, "x"}}};
  for (const auto& edits : cases) {
    EXPECT_EQ(
        ERROR_OF(
            edited("<w:p><w:r><w:t>abc</w:t><w:ruby><w:r><w:t>漢字</w:t></w:r></w:ruby></w:r></w:p>", edits))
            .code,
        "redline.edit");
  }
}

// Gives at most one piece fewer than the limit, which must not be 0 because it is used as a
// divisor.
std::string random_words(std::mt19937& random, size_t most) {
  // Spaces are listed three times to make several words likely. The other pieces include
  // characters of two and four bytes and one that XML must escape.
  constexpr std::array kWords{"a", "bé", "😀", "&", " ", " ", " ", "\t"};
  std::string words;
  for (size_t count = random() % most; count > 0; --count) words += kWords[random() % kWords.size()];
  return words;
}

// The runs' content in order, without what the new revisions inserted.
std::string content_when_rejected(ByteView file) {
  // An insertion goes with its content, while of a deletion just the tags go and its content
  // stays, which is what rejecting both means. Dropping the run tags and properties as well makes
  // a run that was split compare equal to the whole one.
  static const Regex kInserted(R"(<w:ins w:id="\d+">.*?</w:ins>)");
  static const Regex kWrapping(R"(</?w:(?:r|t|del|delText)\b[^>]*>|<w:rPr>.*?</w:rPr>)");
  return kWrapping.replace_all(kInserted.replace_all(body_of(file), ""), "");
}

// Word writes a field's result anew, so an edit may go around it but not into it.
TEST(TrackedChanges, LeaveWhatAFieldShows) {
  const Bytes original = word_file(
      R"(<w:p><w:r><w:t xml:space="preserve">Signed by </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
      R"(<w:r><w:instrText> AUTHOR </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>)"
      R"(<w:r><w:t>ANTONI</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)"
      R"(<w:r><w:t xml:space="preserve"> today, on </w:t></w:r><w:fldSimple w:instr=" CREATEDATE "><w:r>)"
      R"(<w:t>1 May</w:t></w:r></w:fldSimple><w:r><w:t>.</w:t></w:r></w:p>)");
  // "Signed by " takes 0 to 10, the first field's result 10 to 16, " today, on " 16 to 27 and the
  // second field's result 27 to 32.
  ASSERT_THAT(texts(original), ElementsAre("Signed by ANTONI today, on 1 May."));

  const Bytes copy = with_changes(original, std::vector<Edit>{{0, 16, 23, " forthwith,"}}, "now");
  EXPECT_THAT(texts(copy), ElementsAre("Signed by ANTONI forthwith, on 1 May."));
  EXPECT_EQ(content_when_rejected(copy), content_when_rejected(original));
  // Inserting at 16 is refused although the edit above starts there too: that one replaces text
  // behind the field, while this one has nothing but the field's edge to hold on to. The last
  // range begins in the field and runs out of it.
  for (const Edit& into_a_field : {Edit{0, 10, 16, "ANTON"}, Edit{0, 13, 13, "x"}, Edit{0, 16, 16, "!"},
                                   Edit{0, 27, 32, "2 May"}, Edit{0, 10, 24, "Bo, on"}}) {
    EXPECT_EQ(ERROR_OF(with_changes(original, std::vector<Edit>{into_a_field}, "now")).code, "redline.field")
        << json::write(into_a_field);
  }
}

TEST(TrackedChanges, RejectedGiveTheOriginalAndAcceptedTheEditedText) {
  const Bytes original = word_file(
      "<w:p><w:r><w:t>a bé </w:t><w:sym/><w:tab/><w:t>😀 "
      "&amp;</w:t></w:r><w:hyperlink><w:r><w:rPr><w:i/></w:rPr>"
      "<w:fldChar/><w:t> a a</w:t><w:br/></w:r></w:hyperlink><w:r><w:drawing/></w:r><w:r><w:t>bé "
      "a</w:t></w:r></w:p>");
  // Positions in an edit count characters, not bytes. In UTF-32 an index is such a position,
  // whereas "😀" would take four bytes in UTF-8.
  const std::u32string characters = text::to_utf32(texts(original).at(0));
  std::mt19937 random(1);
  for (int round = 0; round < 1000; ++round) {
    std::vector<Edit> edits;
    std::u32string expected;
    size_t copied = 0;
    for (;;) {
      // A gap of 0 to 5 characters and a range of 0 to 7. Counting from the end of the last edit
      // keeps the edits in order and apart, though they may touch or be mere insertions.
      const size_t start = copied + random() % 6, end = start + random() % 8;
      // The first range that runs past the text ends the round, so some rounds have few edits or
      // none.
      if (end > characters.size()) break;
      edits.push_back({0, start, end, random_words(random, 6)});
      expected += characters.substr(copied, start - copied) + text::to_utf32(edits.back().text);
      copied = end;
    }
    const Bytes copy = with_changes(original, edits, "now");

    ASSERT_EQ(texts(copy).at(0), text::to_utf8(expected + characters.substr(copied))) << json::write(edits);
    ASSERT_EQ(content_when_rejected(copy), content_when_rejected(original)) << json::write(edits);
    ASSERT_EQ(exports::Package::read(copy)->parts().back(), exports::Package::read(original)->parts().back());
  }
}

TEST(WordDiff, KeepsAsManyWordsAsCanBeKept) {
  std::mt19937 random(2);
  const auto letters = [&] {
    std::string text;
    // Adds a letter and a separator at a time, so that no two letters stand together and form a
    // longer word.
    for (size_t count = random() % 12; count > 0; --count)
      text += {char('a' + random() % 3), " \t"[random() % 2]};
    return text;
  };
  for (int round = 0; round < 2000; ++round) {
    const std::string a = letters(), b = letters();  // each character is a word
    // The longest common subsequence: common[i][j] is the most characters that the first i of a
    // and the first j of b share in order. Row 0 and column 0 stay 0. For "a b " and "b " the last
    // entry is 2.
    std::vector<std::vector<size_t>> common(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i < a.size(); ++i) {
      for (size_t j = 0; j < b.size(); ++j) {
        common[i + 1][j + 1] = a[i] == b[j] ? common[i][j] + 1 : std::max(common[i][j + 1], common[i + 1][j]);
      }
    }
    // What the changes do not take out of a is kept. Counting characters counts words here because
    // each word has one: removing "a " from "a b " keeps 4 - 2 = 2.
    size_t kept = a.size();
    for (const Change& change : word_diff(a, b)) kept -= change.end - change.start;
    ASSERT_EQ(kept, common.back().back()) << a << "|" << b;
  }
}

}
}
