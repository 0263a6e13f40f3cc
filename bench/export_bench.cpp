// The writers on a hundred pages and on 10,000 rows, against LibreOffice and against ten times the content.
#include "base/text.h"
#include "export/docx.h"
#include "export/pdf.h"
#include "export/xlsx.h"
#include "measure.h"
#include "platform/process.h"
#include "support/temp_folder.h"

namespace quelmor::exports {
namespace {

using text::concat;
using Blocks = std::vector<Block>;

// `rows` counts the heading row, so fees(5) has four rows of data.
Table fees(int rows) {
  Table table{.rows = {{{{"Matter"}}, {{"Client"}}, {{"Hours"}}, {{"Fee"}}, {{"Share"}}}}};
  for (int i = 1; i < rows; ++i) {
    // The factors scatter the values but give the same table each time: row 1 has client 919 and a
    // fee of £38. The products are ints, and i * 7919 fits only up to i = 271,181, well above the
    // 99,999 of the tenfold ledger.
    table.rows.push_back({{{concat("Matter ", i)}},
                          {{concat("Client ", i * 7919 % 1000, " Ltd")}},
                          {{concat(i % 90, ".5")}},
                          {{concat("£", i * 37 % 9000 + 1)}},
                          {{concat(i % 100, '%')}}});
  }
  return table;
}

Blocks ledger(int scale) {
  return {fees(10'000 * scale)};
}

Blocks contract(int scale) {
  const std::string clause =
      " shall pay each undisputed invoice within thirty days of receiving it, and shall give written reasons "
      "for "
      "any amount that it withholds. Interest runs on late payments from the day on which they fall due "
      "until "
      "they are made, whether before or after judgment, and nothing in this clause limits any other remedy.";
  Blocks blocks;
  // Each article ends in a page break, so `scale` sets the least number of pages: 100 for 1 and
  // 1,000 for 10.
  for (int page = 1; page <= 100 * scale; ++page) {
    blocks.push_back(Heading{2, {{concat("Article ", page)}}});
    for (int i = 1; i <= 7; ++i) {
      blocks.push_back(Paragraph{{{concat(page, '.', i, " The Buyer"), true}, {clause}}});
    }
    for (int i = 0; i < 3; ++i) blocks.push_back(Item{.ordered = true, .runs = {{"Notice is in writing."}}});
    blocks.push_back(fees(5));
    blocks.push_back(PageBreak());
  }
  return blocks;
}

// `source` points to the object itself unless another is given. A copy would still point to the
// original, so formats are passed by reference. As the address is part of a constexpr value, the
// objects need static storage.
struct Export {
  Blocks (*content)(int scale);
  Bytes (*write)(std::span<const Block>);
  const char* extension;
  const Export* source = this;  // what LibreOffice is given to convert
};

constexpr Export kWord{contract, [](auto blocks) { return docx_with(blocks); }, "docx"};
// LibreOffice makes its PDF from the Word file with the same content, so kWord has to be declared
// first.
constexpr Export kPdf{contract, [](auto blocks) { return pdf::pdf_with("Contract", blocks); }, "pdf", &kWord};
// Here, as for Word, LibreOffice reads a file and writes it again in the same format.
constexpr Export kExcel{ledger, xlsx, "xlsx"};

void against_libreoffice(benchmark::State& state, const Export& format) {
  const Blocks blocks = format.content(1);
  const test::TempFolder folder;
  // The input comes from our own writer and is made once, outside the timing. LibreOffice writes
  // into "out", so a result with the same name does not replace it.
  const fs::path source = test::write_file(folder / concat("in.", format.source->extension),
                                           chars_of(format.source->write(blocks)));
  // The profile of its own keeps the run apart from a LibreOffice that is already open, which
  // would otherwise take over the request.
  const auto convert = [&] {
    return process::run(
        {"soffice",
         {concat("-env:UserInstallation=file://", (folder / "profile").string()), "--headless",
          "--convert-to", format.extension, "--outdir", folder / "out", source}},
        "");
  };
  // The first start also makes the profile, which is not timed.
  convert();
  // The presence of the converted file decides, not what the process reported.
  if (!files::is_file(folder / "out" / concat("in.", format.extension))) {
    state.SetLabel("no LibreOffice to compare with");
    // The time has to be set by hand here as well, because timed() asks for manual time.
    for (auto _ : state) state.SetIterationTime(bench::seconds_of([&] { format.write(blocks); }));
    return;
  }
  bench::compare(
      state, [&] { format.write(blocks); }, "libreoffice", convert);
}

void tenfold(benchmark::State& state, const Export& format) {
  // Both contents are built before the timing, so only the writers are compared. A writer whose
  // cost grows evenly with the content takes about ten times as long for the large one.
  const Blocks small = format.content(1), large = format.content(10);
  bench::compare(
      state, [&] { format.write(large); }, "a_tenth", [&] { format.write(small); });
}

void timed(benchmark::internal::Benchmark* benchmark) {
  // With manual time the library reports only what a benchmark sets itself, so each round must set
  // a time.
  benchmark->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(against_libreoffice, word, kWord)->Apply(timed);
BENCHMARK_CAPTURE(against_libreoffice, pdf, kPdf)->Apply(timed);
BENCHMARK_CAPTURE(against_libreoffice, excel, kExcel)->Apply(timed);
BENCHMARK_CAPTURE(tenfold, word, kWord)->Apply(timed);
BENCHMARK_CAPTURE(tenfold, pdf, kPdf)->Apply(timed);
BENCHMARK_CAPTURE(tenfold, excel, kExcel)->Apply(timed);

}
}
