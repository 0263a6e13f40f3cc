// The redline's reading of a PDF's page records, as the page sends them, and the rebuild of its layout.
//
// Input: a byte of choices, then the JSON of {"pages": [...], "edits": [...]}. The records are rebuilt and
// the edits placed; the copy is then written as a PDF, as a Word file, or in place into a PDF whose text
// the records may not match at all.
#include "base/lists.h"
#include "fuzz/support/fuzz.h"
#include "redline/docx/docx.h"
#include "redline/inplace/inplace.h"
#include "redline/rebuild/rebuild.h"
#include "support/typed_pdf.h"

namespace quelmor::fuzz {
namespace {

using namespace redline::rebuild;

struct Records {
  std::vector<PdfPage> pages;
  std::vector<PdfTextEdit> edits;
};
BOOST_DESCRIBE_STRUCT(Records, (), (pages, edits))

constexpr std::string_view kDot =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

test::TypedPdf letter() {
  test::TypedPdf pdf;
  pdf.line("Lease", {.size = 16, .bold = true}).skip();
  pdf.lines({"The tenant shall pay the whole of the rent in",
             "advance on the first day of each and every cal-", "endar month."});
  pdf.row({"Rent", "Due", "Paid"}, true).row({"100", "1 May", ""}).row({"200", "1 June", "yes"});
  pdf.new_page().line("Witnessed by the parties.", {.x = 300});
  return pdf;
}

const std::string& letter_file() {
  static const std::string file = letter().file();
  return file;
}

void write_copy(uint8_t choice, const Rebuilt& rebuilt, const std::vector<Placed>& placed) {
  switch (choice % 3) {
    case 0: pdf(rebuilt, placed, "copy"); break;
    case 1:
      expect(!redline::docx::texts(word(rebuilt, placed, "2030-01-01T00:00:00Z")).empty(),
             "a rebuilt Word file reads back");
      break;
    default: {
      redline::inplace::apply(*pdfium::library(), bytes_of(letter_file()), rebuilt, placed);
    }
  }
}

}

Seeds seeds() {
  const test::TypedPdf pdf = letter();
  std::vector<PdfPage> pictured = pdf.pages;
  pictured[1].pictures.push_back({300, 400, 50, 20, std::string(kDot)});
  std::vector<PdfPage> running(3, pdf.pages[0]);
  for (PdfPage& page : running) page.items.push_back({"Page footer", 72, 30, 60, 8});
  const auto input = [](uint8_t choice, std::vector<PdfPage> pages, std::vector<PdfTextEdit> edits) {
    return text::concat(char(choice), json::write(Records{std::move(pages), std::move(edits)}));
  };
  return {
      {"pdf",
       input(0, pdf.pages, {pdf.replace("whole of the", "half the"), pdf.replace("Lease", "Tenancy")})},
      {"word", input(1, pdf.pages, {pdf.replace("cal-", "calendar"), pdf.replace("200", "250")})},
      {"in_place", input(2, pdf.pages, {pdf.replace("whole", "third")})},
      {"pictures", input(0, pictured, {pdf.replace("Witnessed", "Signed")})},
      {"running_heads", input(1, running, {{{1, 1, 0}, {1, 2, 3}, "x"}})},
  };
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelmor;
  using namespace quelmor::fuzz;
  Choices choices(text_of(data, size));
  const uint8_t choice = choices.byte();
  const auto records = json::try_read<Records>(choices.rest());
  if (!records) return 0;
  try {
    const Rebuilt rebuilt = rebuild(records->pages);
    const auto placed = lists::map(records->edits, [&](const auto& edit) { return rebuilt.place(edit); });
    write_copy(choice, rebuilt, placed);
  } catch (const AppError&) {
  }
  return 0;
}
