#include "base/text.h"
#include "platform/zip.h"
#include "service_test.h"
#include "support/temp_folder.h"

namespace quelmor::sidecar {
namespace {

using namespace std::string_literals;

std::string links(std::initializer_list<std::pair<std::string, std::string>> types_and_targets) {
  std::string xml = "<Relationships>";
  for (const auto& [type, target] : types_and_targets) {
    xml += text::concat("<Relationship Id='", target, "' Type='x/", type, "' Target='", target, "'/>");
  }
  return xml + "</Relationships>";
}

std::string word_part(std::string_view root, std::string_view content) {
  return text::concat("<", root, " xmlns='urn:w' xmlns:w='urn:w'>", content, "</", root, ">");
}

std::string paragraph(std::string_view words) {
  return text::concat("<p><r><t>", words, "</t></r></p>");
}

std::string table(std::initializer_list<std::initializer_list<const char*>> rows) {
  std::string xml = "<tbl>";
  for (const auto& row : rows) {
    xml += "<tr>";
    for (const char* cell : row) xml += "<tc>" + paragraph(cell) + "</tc>";
    xml += "</tr>";
  }
  return xml + "</tbl>";
}

TEST_F(ServiceTest, ReadsTextInThreeEncodings) {
  for (const std::string& bytes :
       {"Zoë €\r\nb"s, "\xEF\xBB\xBFZoë €\rb"s, "Zo\xEB \x80\nb"s, "\xFF\xFEZ\0o\0\xEB\0 \0\xAC\x20\n\0b\0"s,
        "\0Z\0o\0\xEB\0 \x20\xAC\0\n\0b"s}) {
    EXPECT_EQ(text_of("NOTES.TXT", bytes), "Zoë €\nb");
  }
  EXPECT_EQ(text_of("empty.txt", ""), "");
}

TEST_F(ServiceTest, LabelsTheCellsOfTables) {
  EXPECT_EQ(text_of("a.csv", "Name;Note;Sum\n\"Lee; Ann\";\"said \"\"no\"\"\ntwice\";1,5\nBo;;2\n"),
            "Name: Lee; Ann | Note: said \"no\" twice | Sum: 1,5\n\nName: Bo | Sum: 2");
  EXPECT_EQ(text_of("a.csv", "1,2,3\n4,5,6"), "1 | 2 | 3\n\n4 | 5 | 6");
  EXPECT_EQ(text_of("a.csv", "Tenant,Ann Lee\nRent:,900"), "Tenant: Ann Lee\n\nRent: 900");
  EXPECT_EQ(text_of("a.md", "# Fees\n| Who | Amount |\n|---|--:|\n| Ann | 5 |\nEnd"),
            "# Fees\n\nWho: Ann | Amount: 5\n\nEnd");
}

TEST_F(ServiceTest, ReadsWordAsIfItsChangesWereAccepted) {
  const std::string box = "<txbxContent>" + paragraph("Boxed") + "</txbxContent>";
  const std::string body =
      "<p><pPr><tabs><tab/></tabs></pPr><r><t>Pay </t></r><del><r><delText>Bob</delText><tab/></r></del>"
      "<moveFrom><r><t>moved</t></r></moveFrom><ins><r><t>Ann</t></r></ins><r><instrText>PAGE</instrText>"
      "<Choice>" +
      box + "</Choice><Fallback>" + box + "</Fallback></r></p>" +
      table({{"Item", "Note", "Price"}, {"Desk", "", "90"}, {"Lamp", "red", "12"}});
  const auto file = zip::write({{
      {"word/document.xml", word_part("document", body)},
      {"word/_rels/document.xml.rels",
       links({{"footer", "f.xml"}, {"footnotes", "n.xml"}, {"header", "h.xml"}, {"header", "/word/h.xml"}})},
      {"word/h.xml", word_part("hdr", paragraph("Head"))},
      {"word/f.xml", word_part("ftr", paragraph("Foot"))},
      {"word/n.xml", word_part("footnotes", paragraph("Note"))},
  }});
  EXPECT_EQ(text_of("a.docx", *file),
            "Head\n\nPay Ann\n\nBoxed\n\nItem: Desk | Price: 90\n\nItem: Lamp | Note: red | Price: "
            "12\n\nNote\n\nFoot");
}

std::string numbered(std::string_view list, int level, std::string_view words) {
  return text::concat("<p><pPr><numPr><ilvl w:val='", std::to_string(level), "'/><numId w:val='", list,
                      "'/></numPr></pPr><r><t>", words, "</t></r></p>");
}

TEST_F(ServiceTest, NumbersWordListsAsWordShowsThem) {
  const std::string numbering = word_part(
      "numbering",
      "<abstractNum w:abstractNumId='7'>"
      "<lvl w:ilvl='0'><start w:val='3'/><numFmt w:val='upperRoman'/><lvlText w:val='Article %1'/><suff "
      "w:val='space'/></lvl>"
      "<lvl w:ilvl='1'><numFmt w:val='decimal'/><lvlText w:val='%1.%2'/><isLgl/></lvl>"
      "<lvl w:ilvl='2'><numFmt w:val='lowerLetter'/><lvlText w:val='(%3)'/><lvlRestart "
      "w:val='0'/></lvl></abstractNum>"
      "<abstractNum w:abstractNumId='8'><lvl w:ilvl='0'><numFmt w:val='bullet'/><lvlText "
      "w:val='o'/></lvl></abstractNum>"
      "<abstractNum w:abstractNumId='9'><lvl w:ilvl='0'><pStyle w:val='Clause'/><numFmt w:val='decimalZero'/>"
      "<lvlText w:val='%1'/><suff w:val='nothing'/></lvl></abstractNum>"
      "<num w:numId='1'><abstractNumId w:val='7'/></num><num w:numId='2'><abstractNumId w:val='7'/></num>"
      "<num w:numId='3'><abstractNumId w:val='7'/><lvlOverride w:ilvl='0'><startOverride "
      "w:val='1'/></lvlOverride></num>"
      "<num w:numId='4'><abstractNumId w:val='8'/></num><num w:numId='5'><abstractNumId w:val='9'/></num>"
      "<num w:numId='6'><abstractNumId w:val='7'/><lvlOverride w:ilvl='0'><startOverride "
      "w:val='2147483647'/></lvlOverride></num>");
  const std::string styles =
      word_part("styles",
                "<style w:styleId='Clause'><pPr><numPr><numId w:val='5'/></numPr></pPr></style>"
                "<style w:styleId='SubClause'><basedOn w:val='Clause'/></style>");
  const std::string body =
      numbered("1", 0, "Terms") + numbered("1", 1, "Scope") + numbered("1", 2, "first") +
      numbered("4", 0, "a bullet") + numbered("2", 1, "Fees") + numbered("1", 0, "Price") +
      numbered("1", 2, "second, not restarted") + numbered("0", 0, "taken off its list") +
      numbered("3", 0, "Anew") + "<p><pPr><pStyle w:val='SubClause'/></pPr><r><t>By style</t></r></p>" +
      "<p><r><t>Tick </t><sym w:font='Wingdings' w:char='F0FC'/><sym w:font='Times New Roman' w:char='F0A7'/>"
      "<sym w:char='2713'/></r></p>" +
      numbered("6", 0, "Far on");
  const auto file = zip::write({{
      {"word/document.xml", word_part("document", body)},
      {"word/_rels/document.xml.rels", links({{"numbering", "numbering.xml"}, {"styles", "styles.xml"}})},
      {"word/numbering.xml", numbering},
      {"word/styles.xml", styles},
  }});
  EXPECT_EQ(text_of("a.docx", *file),
            "Article III Terms\n\n3.1 Scope\n\n(a) first\n\na bullet\n\n3.2 Fees\n\nArticle IV Price\n\n"
            "(b) second, not restarted\n\ntaken off its list\n\nArticle I Anew\n\n01By style\n\n"
            "Tick \xEF\x83\xBC§✓\n\nArticle 32767 Far on");
}

TEST_F(ServiceTest, ReadsSheetsWithDatesAsDates) {
  const auto file = zip::write({{
      {"xl/workbook.xml",
       "<workbook xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'><sheets>"
       "<sheet name='Fees' r:id='1.xml'/><sheet name='Empty' r:id='2.xml'/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", links({{"worksheet", "2.xml"},
                                            {"worksheet", "1.xml"},
                                            {"styles", "y.xml"},
                                            {"sharedStrings", "s.xml"}})},
      {"xl/s.xml",
       "<sst><si><t>Who</t></si><si><r><t>Wh</t></r><r><t>en</t></r></si><si><t>Sum</t></si></sst>"},
      {"xl/y.xml",
       "<styleSheet><numFmts><numFmt numFmtId='164' formatCode='d/m/yy h:mm'/>"
       "<numFmt numFmtId='165' formatCode='[Red]0 \"days\"'/></numFmts><cellXfs><xf numFmtId='165'/>"
       "<xf numFmtId='14'/><xf numFmtId='164'/><xf numFmtId='9'/></cellXfs></styleSheet>"},
      {"xl/1.xml",
       "<worksheet><sheetData>"
       "<row><c t='s'><v>0</v></c><c t='s'><v>1</v></c><c t='s'><v>2</v></c></row>"
       "<row><c t='inlineStr'><is><t>Ann</t></is></c><c s='1'><v>45356</v></c>"
       "<c><f>A1</f><v>0.30000000000000004</v></c></row>"
       "<row><c r='B3' s='2'><v>45356.75</v></c><c s='3'><v>0.07</v></c></row>"
       "</sheetData></worksheet>"},
      {"xl/2.xml", "<worksheet/>"},
  }});
  EXPECT_THAT(
      extract("a.xlsx", *file).pages,
      ElementsAre("Fees\n\nWho: Ann | When: 2024-03-05 | Sum: 0.3\n\nWhen: 2024-03-05 18:00 | Sum: 7%", ""));
}

TEST_F(ServiceTest, ReadsMail) {
  const std::string headers =
      "From: =?ISO-8859-1?Q?Zo=EB_Lee?= <zoe@example.com>\r\nTo: \"Hale, Bo\" <bo@example.com>, "
      "c@example.com\r\n"
      "Subject: =?UTF-8?B?Q2Fmw6k=?=\r\nX-Mailer: hidden\r\n";
  const std::string shown =
      "From: Zoë Lee <zoe@example.com>\n\nTo: Hale, Bo <bo@example.com>, c@example.com\n\nSubject: Café\n\n";
  EXPECT_EQ(text_of("a.eml", headers + "Content-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\n"
                                       "Content-Type: text/plain; charset=iso-8859-1\r\n"
                                       "Content-Transfer-Encoding: quoted-printable\r\n\r\nRen=E9e\r\n--b\r\n"
                                       "Content-Type: text/html\r\n\r\n<p>again</p>\r\n--b--\r\n"),
            shown + "Renée");
  EXPECT_EQ(
      text_of("a.eml", headers + "Content-Type: text/html\r\n\r\n<style>p{}</style><p>Ren&eacute;<b>e</b></p>"
                                 "<table><tr><td>Due:</td><td>5</td></tr></table>Bye"),
      shown + "Renée\n\nDue: 5\n\nBye");
}

TEST_F(ServiceTest, DecodesEveryEncodedWordOfAHeader) {
  const auto shown = [&](std::string_view header) {
    return text_of("a.eml", text::concat(header, "\r\n\r\nBody"));
  };
  // Base64 words whose first ends in padding, a character split between two words, Q words with a
  // folded line between them, and words of two charsets side by side.
  EXPECT_EQ(shown("From: =?UTF-8?B?SsO8cmdlbiA=?= =?UTF-8?B?TcO8bGxlcg==?= <j@example.de>"),
            "From: Jürgen Müller <j@example.de>\n\nBody");
  EXPECT_EQ(shown("Subject: =?utf-8?b?U2V0dGxlbWVudCBvZiB0aGU=?=\r\n =?UTF-8?B?IEhhcnJvdyBjbGFpbQ==?="),
            "Subject: Settlement of the Harrow claim\n\nBody");
  EXPECT_EQ(shown("Subject: =?UTF-8?B?Q2Fmw6k=?= plain =?UTF-8?B?SsO=?= =?UTF-8?B?vHJnZW4=?="),
            "Subject: Café plain Jürgen\n\nBody");
  EXPECT_EQ(shown("To: =?ISO-8859-1?Q?Ren=E9e?=\r\n\t=?ISO-8859-1?Q?_M=FCller?= <r@example.de>, "
                  "=?UTF-8?Q?Zo=C3=AB?= =?ISO-8859-1?Q?_L=E9e?= <z@example.de>"),
            "To: Renée Müller <r@example.de>, Zoë Lée <z@example.de>\n\nBody");
}

TEST_F(ServiceTest, RefusesBadFilesAndGoesOn) {
  const auto word = [](std::string xml) { return *zip::write({{{"word/document.xml", std::move(xml)}}}); };
  std::string nested;
  for (int i = 0; i < 200'000; ++i) nested += "<tbl><tr><tc>";
  for (int i = 0; i < 200'000; ++i) nested += "</tc></tr></tbl>";

  const std::tuple<const char*, std::string, const char*> cases[] = {
      {"a.exe", "MZ", "unsupported"},
      {"pdf", "%PDF", "unsupported"},
      {"a.pdf", "%PDF-1.4 and no more", "unreadable"},
      {"a.txt", "a\0\0\0binary file"s, "unreadable"},
      {"a.png", "/etc/hostname\n/etc/hosts\n", "unreadable"},
      {"a.xlsx", word(word_part("document", "")), "unreadable"},
      {"a.docx", "\xD0\xCF\x11\xE0 E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0"s, "encrypted"},
      {"entity.docx", word("<!DOCTYPE d [<!ENTITY e SYSTEM '/etc/hosts'>]><document>&e;</document>"),
       "unreadable"},
      {"bomb.docx", word(word_part("document", std::string(257 << 20, ' '))), "too_large"},
      {"crash.docx", word(word_part("document", nested)), "unreadable"},
  };
  for (const auto& [name, content, reason] : cases) {
    EXPECT_EQ(ERROR_OF(extract(name, content)).code, "document."s + reason) << name;
  }
  EXPECT_EQ(text_of("a.txt", "still here"), "still here");
}

// Files are read by workers forked from a process that waits with the readers loaded.
TEST_F(ServiceTest, TheWaitingReaderHoldsNoTokenAndReadingGoesOnWithoutIt) {
  const pid_t pid = service.child->pid();
  const std::string children = test::read_file(text::concat("/proc/", pid, "/task/", pid, "/children"));
  const auto waiting = text::to_number<pid_t>(text::trim(children.substr(0, children.find(' '))));
  ASSERT_TRUE(waiting) << children;
  EXPECT_EQ(text_of("a.txt", "read"), "read");
  EXPECT_THAT(test::read_file(text::concat("/proc/", *waiting, "/environ")), Not(HasSubstr(service.token)));

  ASSERT_EQ(kill(*waiting, SIGKILL), 0);
  // The service never reaps it.
  while (test::read_file(text::concat("/proc/", *waiting, "/stat")).find(") Z") == std::string::npos) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(text_of("a.txt", "still read"), "still read");
}

}
}
