// Word packages: the package reader, the redline's reading and tracked changes, and the house style's check
// and application.
//
// Input: a byte of choices, four bytes that make an edit, and then either the bytes of a file or, to reach
// past the archive, its parts as "\n==<name>\n<content>" one after another.
#include "base/text.h"
#include "base/utf8.h"
#include "export/docx.h"
#include "export/house.h"
#include "export/office.h"
#include "fuzz/support/fuzz.h"
#include "redline/docx/docx.h"

namespace quelmor::fuzz {
namespace {

constexpr std::string_view kPartMark = "\n==";
// The empty one makes the edit a pure deletion. The one with markup characters must read back as
// the same nine characters, so it has to be escaped on writing and not taken for an entity or a
// tag.
constexpr std::string_view kInsertions[] = {"",  "a",  "bé 😀",           "&amp; <x>",
                                            " ", "\t", "new words here", "a\tb"};

std::optional<Bytes> package_of(std::string_view parts) {
  exports::Package package;
  for (std::string_view part : text::split(parts, kPartMark)) {
    // A part without a newline is all name and gets empty content, as both cuts stop at the part's
    // end.
    const size_t name_end = std::min(part.find('\n'), part.size());
    // Input that begins with the mark has an empty piece before it, which names no part.
    if (name_end == 0) continue;
    package.set(part.substr(0, name_end), std::string(part.substr(std::min(name_end + 1, part.size()))));
  }
  return package.write();
}

// Built on first use and kept, as every house-style run needs it and it also serves as the archive
// of a seed.
const Bytes& generated_export() {
  static const Bytes file = exports::docx_with(std::vector<exports::Block>{
      exports::Heading{.level = 2, .runs = {{"Terms"}}},
      exports::Paragraph{.runs = {{"Pay "}, {"now", true}}, .quote = true},
      exports::Item{.ordered = true, .runs = {{"first"}}}, exports::Table{.rows = {{{{"a"}}, {{"b"}}}}}});
  return file;
}

// Accepted, the tracked changes give the edited text; the other paragraphs stay as they were.
void check_edit(ByteView file, const std::vector<std::string>& before, Choices& choices) {
  // The caller makes sure that there is a paragraph, since the modulo would otherwise divide by
  // zero. The four bytes are used in order for paragraph, start, end and insertion, and missing
  // ones count as 0.
  const size_t paragraph = choices.byte() % before.size();
  // An edit counts characters and not bytes: "bé 😀" has four characters in eight bytes.
  const std::u32string characters = text::to_utf32(before[paragraph]);
  // The range always fits the paragraph. With four characters, bytes 6 and 7 give a start of 6 % 5
  // = 1 and an end of 1 + 7 % 4 = 4; an empty paragraph leaves just 0 to 0.
  const size_t start = choices.byte() % (characters.size() + 1);
  const size_t end = start + choices.byte() % (characters.size() - start + 1);
  const std::string_view insertion = kInsertions[choices.byte() % std::size(kInsertions)];
  const redline::docx::Edit edit{paragraph, start, end, std::string(insertion)};

  Bytes copy;
  try {
    // The date is fixed, so the same input makes the same tracked changes on every run.
    copy = redline::docx::with_changes(file, {&edit, 1}, "2030-01-01T00:00:00Z");
  } catch (const AppError& error) {
    // A refusal is a normal outcome, but with one of these two codes alone. Another code is a
    // broken promise, and an exception of another type is not caught here at all.
    expect(error.code == "redline.edit" || error.code == "redline.field",
           "an edit that does not fit, or that would change a field's result, is refused as such");
    trace("edit refused");
    return;
  }
  const auto other_parts = [](ByteView package) {
    // If the edited copy is no readable package, value() throws, and as nothing on the way out
    // catches that, the run fails.
    auto parts = exports::Package::read(package).value().parts();
    // The document part is where the edit goes, so it is left out here and checked through its
    // texts below.
    std::erase_if(parts, [](const zip::Entry& part) { return part.name == "word/document.xml"; });
    return parts;
  };
  expect(other_parts(copy) == other_parts(file), "an edit leaves the other parts as they were");
  std::vector<std::string> after = redline::docx::texts(copy);
  // Compared ahead of the texts, so that a lost or added paragraph is reported as that and not as
  // a wrong text.
  expect(after.size() == before.size(), "an edit keeps the number of paragraphs");
  std::vector<std::string> expected = before;
  // Cut in characters, as the edit is: "terms" from 1 to 3 with "a" inserted becomes "tams". The
  // other entries stay copies of what was read before, so the comparison covers them too.
  expected[paragraph] = text::to_utf8(characters.substr(0, start)) + std::string(insertion) +
                        text::to_utf8(characters.substr(end));
  expect(after == expected, "a saved edit reads back as the edited text");
  trace("edited");
}

void read_for_redline(ByteView file, Choices& choices) {
  std::vector<std::string> paragraphs;
  try {
    paragraphs = redline::docx::texts(file);
    // The blocks are read for their failures alone. They share the try with the texts, so both
    // readers must refuse a file with the same code.
    redline::docx::blocks(file);
  } catch (const AppError& error) {
    expect(error.code == "redline.not_word", "what cannot be read is no Word document");
    trace("not word");
    return;
  }
  // Outside the try on purpose: an error that escapes from the edit must not pass for a file that
  // could not be read.
  if (!paragraphs.empty()) check_edit(file, paragraphs, choices);
}

void pour_into_house_style(ByteView file) {
  try {
    // A refusal here skips the application. A file that passes may still be refused by `apply`,
    // under the same two codes.
    exports::house::check(file);
    const Bytes poured = exports::house::apply(file, generated_export());
    expect(exports::Package::read(poured).has_value(), "a poured house style is a package");
  } catch (const AppError& error) {
    expect(error.code == "house_style.not_usable" || error.code == "export.write",
           "a house style fails only as not usable");
  }
}

}

Seeds seeds() {
  const std::string w =
      text::concat(R"( xmlns:w=")", exports::office::kWordNamespace,
                   R"(" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")",
                   R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")");
  // Puts a body into a small package with content types, a section with page size and margins, and
  // a style "H" named "heading 1". Anything in `more` comes after the styles, so it has to begin
  // with a part mark of its own.
  const auto word = [&](std::string_view body, std::string_view more = {}) {
    return text::concat(
        "\x03\x00\x02\x03\x01", kPartMark, "[Content_Types].xml\n",
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)",
        kPartMark, "word/document.xml\n", "<w:document", w, "><w:body>", body,
        R"(<w:sectPr><w:headerReference w:type="default" r:id="rId1"/><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:left="1440" w:right="1440"/></w:sectPr></w:body></w:document>)",
        kPartMark, "word/styles.xml\n", "<w:styles", w,
        R"(><w:style w:styleId="H"><w:name w:val="heading 1"/><w:rPr><w:rFonts w:ascii="Garamond"/></w:rPr></w:style><w:style w:styleId="Normal"><w:name w:val="Normal"/></w:style></w:styles>)",
        more);
  };
  // The bodies aim at places where text and structure part ways: text split over runs, tabs and
  // breaks, insertions beside deletions, a table within a cell, a field whose result "1" stands
  // between its separate and end marks, and a paragraph in a text box inside another paragraph.
  return {
      {"runs",
       word(
           R"(<w:p><w:pPr><w:pStyle w:val="H"/></w:pPr><w:r><w:t>Terms</w:t></w:r></w:p>)"
           R"(<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">a bé </w:t><w:tab/><w:t>😀 &amp;</w:t></w:r>)"
           R"(<w:r><w:t>end</w:t><w:br/></w:r></w:p>)")},
      {"tracked", word(R"(<w:p><w:ins w:id="1" w:author="A"><w:r><w:t>new </w:t></w:r></w:ins>)"
                       R"(<w:del w:id="2" w:author="A"><w:r><w:delText>old</w:delText></w:r></w:del>)"
                       R"(<w:r><w:t>kept</w:t></w:r><w:proofErr w:type="spellStart"/></w:p>)")},
      {"table",
       word(
           R"(<w:tbl><w:tblPr><w:tblW w:w="12000" w:type="dxa"/></w:tblPr><w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc>)"
           R"(<w:tc><w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl><w:p/>)")},
      {"fields",
       word(
           R"(<w:p><w:hyperlink r:id="rId2"><w:r><w:rPr><w:i/></w:rPr><w:t>link</w:t></w:r></w:hyperlink>)"
           R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>)"
           R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)"
           R"(<w:sdt><w:sdtContent><w:r><w:t>box</w:t></w:r></w:sdtContent></w:sdt><w:r><w:sym w:char="F04A"/></w:r></w:p>)")},
      {"alternate",
       word(
           R"(<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></w:drawing></mc:Choice>)"
           R"(<mc:Fallback><w:pict/></mc:Fallback></mc:AlternateContent><w:t>after</w:t></w:r></w:p>)",
           text::concat(kPartMark, "word/header1.xml\n<w:hdr", w,
                        R"(><w:p><w:r><w:drawing/></w:r></w:p></w:hdr>)", kPartMark,
                        "word/theme/theme1.xml\n<a:theme><a:minorFont><a:latin "
                        "typeface=\"Calibri\"/></a:minorFont></a:theme>"))},
      {"zip", text::concat("\x02\x00\x01\x01\x02", chars_of(generated_export()))},
  };
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelmor;
  using namespace quelmor::fuzz;
  Choices choices(text_of(data, size));
  const uint8_t choice = choices.byte();
  // Set aside before the rest is taken, so the edit can vary while the file's bytes stay the same.
  Choices edit = choices.take(4);
  const std::string_view rest = choices.rest();

  std::optional<Bytes> file;
  // The lowest bit decides how the file is made. Random bytes seldom form a valid archive, so
  // packing named parts is what lets changes to the XML reach the readers behind it.
  if (choice & 1) {
    file = package_of(rest);
  } else {
    file = copy_of(bytes_of(rest));
    // Read for its own sake, with the result dropped. Whatever it says, the same bytes go on to
    // the redline, which must refuse them properly.
    exports::Package::read(*file);
  }
  if (!file) return 0;
  read_for_redline(*file, edit);
  // The same file now plays the house style, whether or not the redline could read it.
  if (choice & 2) pour_into_house_style(*file);
  return 0;
}
