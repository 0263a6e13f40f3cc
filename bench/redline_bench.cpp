// Opening a Word document of 500 pages, and saving it with 100 tracked changes.
#include "measure.h"
#include "redline/word_file.h"
#include "support/connected_core.h"

namespace quelmor {
namespace {

// Ten paragraphs stand for a page: 500 * 10 = 5,000 paragraphs, each of five runs, so 25,000 runs
// in all.
constexpr size_t kParagraphs = 500 * 10;
constexpr size_t kEdits = 100;

// In as many runs as a word processor leaves behind.
std::string long_body() {
  std::string body;
  for (size_t paragraph = 0; paragraph < kParagraphs; ++paragraph) {
    body += R"(<w:p w:rsidR="00A77B3E"><w:pPr><w:spacing w:after="120"/><w:jc w:val="both"/></w:pPr>)";
    for (size_t run = 0; run < 5; ++run) {
      // A run holds 70 to 73 characters, depending on the digits of its paragraph number.
      body += text::concat(
          R"(<w:r><w:rPr><w:sz w:val="22"/></w:rPr><w:t xml:space="preserve">Within thirty days of step )",
          paragraph, ".", run, " the parties shall keep proper records. </w:t></w:r>");
    }
    body += "</w:p>";
  }
  return body;
}

struct LongDocument : test::ConnectedCore {
  json::Value open() { return in_workspace("redline_open", {{"document_id", id}}); }

  // Built along with the fixture, so both benchmarks add the document before their timed loops
  // begin.
  const std::string id = add_document("long.docx", chars_of(test::word_file(long_body())));
};

void open_500_pages(benchmark::State& state) {
  LongDocument document;
  for (auto _ : state) document.open();
}
BENCHMARK(open_500_pages)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void save_100_edits(benchmark::State& state) {
  LongDocument document;
  json::Array edits;
  // A step of 5,000 / 100 = 50 spreads the edits over paragraphs 0, 50, ... 4,950. Characters 0 to
  // 90 take in the whole first run and part of the second, so each edit crosses a run boundary.
  for (size_t paragraph = 0; paragraph < kParagraphs; paragraph += kParagraphs / kEdits) {
    edits.push_back(json::Object{{"paragraph", paragraph},
                                 {"start", 0},
                                 {"end", 90},
                                 {"text", "Within sixty days the parties may keep records"}});
  }
  // The one opening that yields the version lies outside the timing, and each save sends that same
  // version.
  const json::Object args{
      {"document_id", document.id}, {"version", document.open()["version"]}, {"edits", edits}};
  for (auto _ : state) {
    document.shell.will_choose(document.folder / "revised.docx");
    document.in_workspace("redline_save", args);
  }
}
BENCHMARK(save_100_edits)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}
}
