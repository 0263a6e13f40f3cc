// Saving one edit of a PDF of 100 pages, from the command's arguments to the written file.
#include "measure.h"
#include "support/connected_core.h"
#include "support/typed_pdf.h"

namespace quelmor {
namespace {

// Clauses are numbered by page and from 0 to 9, so "clause 50.5" is the sixth clause of page 50
// and occurs only once, which gives the edit a single target in mid-document.
test::TypedPdf contract() {
  test::TypedPdf pdf;
  for (int page = 1; page <= 100; ++page) {
    if (page > 1) pdf.new_page();
    for (int clause = 0; clause < 10; ++clause) {
      pdf.lines({"The supplier shall deliver the goods to the buyer within thirty days of each",
                 "order, and the buyer shall pay every invoice without deduction or set-off at",
                 "the office named in the schedule, unless the parties have agreed otherwise in",
                 text::concat("writing under clause ", page, '.', clause, '.')});
    }
    pdf.at(40).line(text::concat("Page ", page, " of 100"), {.x = 267});
  }
  return pdf;
}

void save_pdf(benchmark::State& state, const char* format, const char* new_text, const char* layout) {
  const test::TypedPdf pdf = contract();
  test::ConnectedCore core;
  // The stub answers the extraction with one short page, so the text of the 100 pages comes from
  // the typed PDF itself, through the pages argument below.
  core.use_stub_service();
  core.service.extracts("Contract.pdf", {.kind = "pdf", .pages = {"A contract."}});
  const std::string id = core.add_document("Contract.pdf", pdf.file());
  // Made once before the loop: opening the document and encoding its pages are not part of the
  // measured time.
  const json::Object args{{"document_id", id},
                          {"version", core.in_workspace("redline_open", {{"document_id", id}})["version"]},
                          {"pages", json::encode(pdf.pages)},
                          {"edits", json::Array{json::encode(pdf.replace("clause 50.5", new_text))}},
                          {"format", format}};
  for (auto _ : state) {
    core.shell.will_choose(core.folder / "copy");
    // The layout tells which way the file was saved. A mismatch fails the benchmark, so a time is
    // never reported under the name of another route.
    if (core.in_workspace("redline_rebuild_pdf", args)["layout"].text() != layout) {
      state.SkipWithError("saved in another layout");
    }
  }
}

// A letter that the document lacks makes the edit in place look through every page for it.
BENCHMARK_CAPTURE(save_pdf, in_place, "pdf", "the schedule", "kept")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The contract has no A, x or Z, whereas "the schedule" above needs only letters that it already
// uses.
BENCHMARK_CAPTURE(save_pdf, in_place_new_letter, "pdf", "Annex Z", "kept")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save_pdf, rebuilt, "pdf", "Annex Ω", "rebuilt")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The same new text as in_place_new_letter, so only the format asked for differs.
BENCHMARK_CAPTURE(save_pdf, as_word, "docx", "Annex Z", "")->UseRealTime()->Unit(benchmark::kMillisecond);

}
}
