// The detection service as the application meets it: a process of its own, over HTTP. Files given to
// `./dev bench` are measured too: a .pdf for speed, a .jsonl of marked texts for the finder's quality.
#include <benchmark/benchmark.h>

#include "base/clock.h"
#include "base/json.h"
#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"
#include "marked.h"
#include "measure.h"
#include "sidecar/process.h"
#include "support/temp_folder.h"

namespace quelmor {
namespace {

using sidecar::SidecarClient, sidecar::SidecarProcess;

// Each request asks for these three types, the same three that score() looks up among the marks.
constexpr std::array kNames{EntityType::Person, EntityType::Org, EntityType::Location};

SidecarProcess start_service() {
  return SidecarProcess::spawn_bundled(sidecar::bundled().value(), std::nullopt);
}

// The sentences are repeated past 1,600 bytes and then cut back. Letters such as ó and Ł take two
// bytes, so the cut goes to a character boundary and the passage may end up slightly shorter.
std::string passage() {
  std::string passage;
  while (passage.size() < 1600) {
    passage +=
        "On 4 May Dr Ada Okafor of Zentrix Holdings Ltd wrote from Kraków to the Ministry of Justice that "
        "the Supplier had not delivered the goods which Łukasz Nowak had ordered under this Agreement. ";
  }
  return passage.substr(0, text::floor_boundary(passage, 1600));
}

// Readiness is polled every 100 ms, so this is the next multiple of that.
void start_until_ready(benchmark::State& state) {
  std::optional<SidecarProcess> service;
  // The new process is ready before it replaces the previous one, so from the second iteration on
  // the time also includes letting go of the old one.
  for (auto _ : state) service = start_service();
  // One request goes through before the memory is read, so idle_MB is that of a service that has
  // already worked.
  service->client().detect(passage() + " The Indemnitee.", Sensitivity::High, kNames);
  state.counters["idle_MB"] = bench::megabytes_of("VmRSS", service->child->pid());
}
BENCHMARK(start_until_ready)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void detect_a_passage(benchmark::State& state) {
  const SidecarProcess service = start_service();
  SidecarClient client = service.client();
  const std::string words = passage();
  for (auto _ : state) client.detect(words, Sensitivity::Standard, kNames);
}
// The work happens in another process, whose processor time is not counted here, so wall-clock
// time is what tells.
BENCHMARK(detect_a_passage)->UseRealTime()->Unit(benchmark::kMillisecond);

void extract_pdf(benchmark::State& state, const fs::path& file) {
  const SidecarProcess service = start_service();
  const Bytes content = files::read(file);
  std::chrono::duration<double, std::milli> taken{}, reference{};
  for (auto _ : state) {
    Instant start = Clock::system().monotonic();
    try {
      state.counters["scanned_pages"] = service.client().extract("a.pdf", content).ocr_pages.size();
    } catch (const AppError& refusal) {
      // Leaves the benchmark at the first refusal, with the error's code as the message and no
      // comparison reported.
      return state.SkipWithError(refusal.code.c_str());
    }
    taken += Clock::system().monotonic() - start;
    // The run of pdftotext is timed by the clock alone and kept out of the benchmark's own time.
    state.PauseTiming();
    start = Clock::system().monotonic();
    process::run({"pdftotext", {file, "-"}}, "");
    reference += Clock::system().monotonic() - start;
    state.ResumeTiming();
  }
  // An average per iteration, while the ratio below divides the two sums: three iterations taking
  // 900 ms against 300 ms give 100 ms and 3.
  state.counters["pdftotext_ms"] = {reference.count(), benchmark::Counter::kAvgIterations};
  state.counters["times_pdftotext"] = taken / reference;
}

using bench::Mark, bench::MarkedText, bench::Share;

// Where the words of a stretch begin, titles and small words aside.
std::vector<size_t> word_starts(std::string_view whole, size_t start, size_t end) {
  // Compared in lower case. The lone "s" is what remains of a possessive, since an apostrophe
  // separates words.
  constexpr std::array kAside{"mr",  "mrs", "ms",  "miss", "dr", "prof", "sir", "a", "an",
                              "the", "of",  "and", "for",  "in", "on",   "at",  "s"};
  std::vector<size_t> starts;
  for (const auto word :
       text::words(whole.substr(start, end - start), [](char32_t c) { return !text::is_alnum(c); })) {
    // The word is a view into the whole text, so the difference of pointers is its byte offset
    // there. For "Dr Ada Okafor" at byte 9, "Dr" is left out and the starts are 12 and 16.
    if (!lists::contains(kAside, text::lower(word))) starts.push_back(word.data() - whole.data());
  }
  return starts;
}

// A paragraph at a time, as the core asks for a passage at a time.
void score(SidecarClient& client, const MarkedText& sample, std::map<std::string, Share>& shares) {
  // One flag for each byte of the sample, so guesses and marks can be compared without pairing up
  // their spans.
  std::vector<bool> guessed(sample.text.size()), marked(sample.text.size());
  for (const Mark& mark : sample.spans)
    std::fill(marked.begin() + mark.start, marked.begin() + mark.end, true);
  for (const std::string_view paragraph : text::split(sample.text, "\n\n")) {
    // Guesses count from the start of their paragraph, marks from the start of the sample; adding
    // this offset brings them together.
    const size_t offset = paragraph.data() - sample.text.data();
    for (const Span& guess : client.detect(paragraph, Sensitivity::Standard, kNames)) {
      std::fill_n(guessed.begin() + offset + guess.start, guess.text.size(), true);
      for (const size_t word : word_starts(paragraph, guess.start, guess.end))
        shares["precision"].count(marked[offset + word]);
    }
  }
  const std::map<std::string, std::string> kinds{
      {"PERSON", "people"}, {"LOC", "places"}, {"ORG", "organisations"}};
  // Runs after all paragraphs, when the guessed flags are complete. Other types of mark are passed
  // over here but still count in favour of precision above.
  for (const Mark& mark : sample.spans) {
    if (!kinds.contains(mark.type)) continue;
    const auto words = word_starts(sample.text, mark.start, mark.end);
    // The guess's type is not compared, so a person guessed as an organisation counts as found. A
    // mention made only of words set aside has none to check and counts as found too.
    shares[kinds.at(mark.type)].count(std::ranges::all_of(words, [&](size_t word) { return guessed[word]; }));
  }
}

// people, places, organisations: the share of marked mentions whose words all lie inside guesses.
// precision: the share of guessed words that lie in a marked span of any kind.
void find_marked_names(benchmark::State& state, const fs::path& file) {
  const SidecarProcess service = start_service();
  SidecarClient client = service.client();
  const std::string samples = test::read_file(file);
  std::map<std::string, Share> shares;
  // Shares add up over all iterations; equal answers leave the ratios as they are.
  for (auto _ : state) {
    for (const std::string_view line : text::lines(samples))
      score(client, json::read<MarkedText>(line), shares);
  }
  std::string label;
  // Rounded to three decimals, so 0.8767 is shown as 0.877.
  for (const auto& [name, share] : shares)
    label += text::concat(name, ' ', std::round(share.hits / share.total * 1000) / 1000, "  ");
  state.SetLabel(label);
}

// Runs before main, so that the benchmarks are known when the library starts. Without BENCH_FILES,
// which holds one path a line, none is added.
[[maybe_unused]] const bool kRegistered = [] {
  const std::string given = files::environment("BENCH_FILES").value_or("");
  for (const fs::path file : text::lines(given)) {
    const bool is_pdf = file.extension() == ".pdf";
    // The extension must match in lower case; a file ending in .PDF is skipped.
    if (!is_pdf && file.extension() != ".jsonl") continue;
    const std::string name =
        text::concat(is_pdf ? "extract_pdf/" : "find_marked_names/", file.filename().string());
    benchmark::RegisterBenchmark(name.c_str(), is_pdf ? extract_pdf : find_marked_names, file)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}
}
