// The detection service's readers of files: PDF, Word, Excel, e-mail, HTML and plain text.
//
// Input: a byte that chooses the reader, then the file's bytes. For Word and Excel the bytes may instead be
// the package's parts, as "\n==<name>\n<content>" one after another, to reach past the archive.
// Promises: a file is read or refused with one of the service's reasons, and what is read is UTF-8.
#include "base/error.h"
#include "base/text.h"
#include "export/blocks.h"
#include "export/docx.h"
#include "export/package.h"
#include "export/xlsx.h"
#include "extract/readers.h"
#include "fuzz/support/fuzz.h"
#include "server/refusal.h"
#include "support/sample_pdf.h"

namespace quelmor::fuzz {
namespace {

using sidecar::Extracted;

// The mark includes the line break before it, so "==" in the middle of a line does not start a new
// part, and the first part needs a line break before it as well.
constexpr std::string_view kPartMark = "\n==";

// The values are part of the input format: the first byte, modulo kReaders, picks the reader.
// kReaders must stay last to be their count, and a reader inserted in the middle changes what
// existing inputs mean.
enum Reader : uint8_t { Pdf, Word, Workbook, Mail, Html, Plain, Csv, Markdown, kReaders };

std::string package_of(std::string_view parts) {
  exports::Package package;
  for (std::string_view part : text::split(parts, kPartMark)) {
    // Without a line break find gives npos, and the minimum makes the whole part the name. For
    // "a.xml\nhi" the name ends at 5 and the content starts at 6; for "a.xml" alone the second
    // minimum holds the start at 5, since substr throws when it begins past the end.
    const size_t name_end = std::min(part.find('\n'), part.size());
    // An empty part, or one that begins with a line break, has no name to be stored under.
    if (name_end == 0) continue;
    package.set(part.substr(0, name_end), std::string(part.substr(std::min(name_end + 1, part.size()))));
  }
  const auto written = package.write();
  // A package that cannot be written becomes an empty file, which the reader is then given like
  // any other.
  return written ? std::string(chars_of(*written)) : std::string();
}

Extracted read(Reader reader, std::string_view bytes) {
  // The parameter is a pointer to one of the service's reading functions, not the enum above, and
  // it hides the function read inside the lambda. The built package is a temporary that lives
  // until the return expression ends, so its view must not be stored and used later.
  const auto office = [&](sidecar::Reader* read) {
    return read(bytes.starts_with(kPartMark) ? std::string_view(package_of(bytes)) : bytes);
  };
  switch (reader) {
    case Pdf: return sidecar::read_pdf(bytes);
    case Word: return office(sidecar::read_word);
    case Workbook: return office(sidecar::read_workbook);
    case Mail: return sidecar::read_mail(bytes);
    // Here the steps are called one by one: the bytes are decoded to text first, and the text
    // taken from the HTML becomes a single page.
    case Html: return {.kind = "html", .pages = {sidecar::html_text(sidecar::decode_text(bytes))}};
    case Plain: return sidecar::read_plain_text(bytes);
    case Csv: return sidecar::read_csv(bytes);
    // Markdown has no case of its own; the modulo in the fuzz target keeps other values from
    // getting here.
    default: return sidecar::read_markdown(bytes);
  }
}

bool is_a_reason(std::string_view code) {
  namespace refusal = sidecar::refusal;
  // Codes alone are compared, so the wording of a refusal may change freely. A new reason that a
  // reader may give has to be added to this list, or the fuzz target reports it as a failure.
  for (const AppError& known : {refusal::unsupported(), refusal::damaged(), refusal::password_protected(),
                                refusal::too_large(), refusal::malformed_request()}) {
    if (code == known.code) return true;
  }
  return false;
}

std::string with_choice(Reader reader, std::string_view bytes) {
  // Writes the enum's value as the first byte, which the fuzz target's modulo gives back
  // unchanged, as each reader's value is below kReaders.
  return text::concat(char(reader), bytes);
}

std::string chars(const Bytes& bytes) {
  return std::string(chars_of(bytes));
}

}

Seeds seeds() {
  // The same heading, paragraph and table are written as both the Word and the workbook seed.
  const std::vector<exports::Block> blocks{
      exports::Heading{.level = 1, .runs = {{"Lease of 4 Main Street"}}},
      exports::Paragraph{.runs = {{"Zoë Müller pays "}, {"€ 1 200", true}}},
      exports::Table{.rows = {{{{"Ann"}}, {{"+44 20 7946 0958"}}}}}};
  // The seed word_parts begins with the part mark, so it reaches the Word reader through
  // package_of, while the seed word is a finished file passed on as it is.
  return {
      {"pdf", with_choice(Pdf, test::samples::pdf({test::samples::line(20, 150, "Dear Ann Lee,"),
                                                   test::samples::line(20, 120, "pay 1,200 by Friday.")}))},
      {"word", with_choice(Word, chars(exports::docx_with(blocks)))},
      {"word_parts",
       with_choice(
           Word, text::concat(
                     kPartMark, "word/document.xml\n",
                     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                     R"(<w:body><w:p><w:r><w:t>Ann Lee</w:t></w:r></w:p></w:body></w:document>)"))},
      {"workbook", with_choice(Workbook, chars(exports::xlsx(blocks)))},
      {"mail",
       with_choice(Mail,
                   "From: Ann <ann@example.com>\r\nTo: bob@example.com\r\nSubject: =?UTF-8?Q?Z=C3=B6e?=\r\n"
                   "MIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\n"
                   "Content-Type: text/plain; charset=utf-8\r\n\r\nCall me.\r\n--b\r\n"
                   "Content-Type: text/html\r\n\r\n<p>Call <b>me</b>.</p>\r\n--b--\r\n")},
      {"html", with_choice(Html,
                           "<html><head><style>p{}</style></head><body><h1>Terms</h1><table><tr><td>Ann"
                           "</td><td>Lee</td></tr></table><script>x()</script>&amp; &eacute;</body></html>")},
      {"plain", with_choice(Plain,
                            "\xff\xfe"
                            "A\0n\0n\0")},
      {"csv", with_choice(Csv, "name,phone\n\"Lee, Ann\",\"+44 20 \"\"7946\"\" 0958\"\n")},
      {"markdown", with_choice(Markdown, "# Terms\n\n* Ann Lee\n* [site](https://example.com)\n")},
  };
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelmor;
  using namespace quelmor::fuzz;
  Choices choices(text_of(data, size));
  // With eight readers a byte of 11 picks 11 % 8 = 3, Mail, so no first byte is wasted.
  const auto reader = static_cast<Reader>(choices.byte() % kReaders);
  try {
    const Extracted extracted = read(reader, choices.rest());
    for (const std::string& page : extracted.pages) {
      trace(page);
      // Each page is checked by itself; a file that yields no pages passes.
      expect(text::is_utf8(page), "what is read is UTF-8");
    }
  } catch (const AppError& refusal) {
    trace(refusal.text());
    // Only an AppError counts as a refusal. An exception of another type is not caught here and
    // ends the run as a crash.
    expect(is_a_reason(refusal.code), "a file is refused with one of the service's reasons");
  }
  // Refused files return 0 too, so libFuzzer may keep them in its corpus when they reach new code.
  return 0;
}
