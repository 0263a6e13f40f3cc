// What detection leaves in the clear, and what it costs. The generated texts (tools/detection-texts), of
// the common countries and of others elsewhere, are always measured; files given to `./dev bench detection`
// are measured too: a .jsonl of marked texts, one object a line as the generator writes them, or a document
// (e-mail, Word, PDF, text), of which only the placeholders made are counted, since nobody has marked its
// values; a PDF is also timed as it is added, beside pdftotext. Beside each figure stands the one measured
// before the finders of numbers and addresses, or for the texts in Cyrillic and Greek before the finder of
// names read those letters (bench/detection_before.txt).
//
// hidden: the share of planted values of which every word left as part of a placeholder.
// precision: the share of placeholders that stand for a stretch within some planted value.
//
// With DETECTION_LIST naming a file, every placeholder that stands for nothing planted and every value not
// wholly hidden is written there, one a line with the words around it, to see what a figure is made of.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "base/error.h"
#include "base/files.h"
#include "base/json.h"
#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "conll.h"
#include "dict/detect.h"
#include "dict/hostile_texts.h"
#include "dict/identifiers/national.h"
#include "dict/tokenize/tokenize.h"
#include "lexicon/languages.h"
#include "marked.h"
#include "measure.h"
#include "sidecar/process.h"
#include "support/connected_core.h"
#include "support/marked_letters.h"
#include "support/temp_folder.h"
#include "support/test_vault.h"

namespace quelmor {
namespace {

using sidecar::SidecarClient, sidecar::SidecarProcess;

using bench::Mark, bench::MarkedText, bench::Share;

struct Figures {
  std::map<std::string, Share> hidden;     // by the planted value's type
  std::map<std::string, Share> precision;  // by the placeholder's type
  Share citations_intact;                  // of the citations marked, those with nothing replaced
};

// Marked to be left as written, not hidden.
constexpr std::string_view kCitation = "CITATION";

SidecarProcess start_service() {
  return SidecarProcess::spawn_bundled(sidecar::bundled().value(), std::nullopt);
}

// The bundle without its models, whose service runs its rules alone.
class WithoutModels {
 public:
  WithoutModels() {
    for (const auto& entry : fs::directory_iterator(sidecar::bundled().value())) {
      if (entry.path().filename() != "models")
        fs::create_symlink(entry.path(), resources_ / entry.path().filename());
    }
  }
  SidecarProcess start_service() const {
    return SidecarProcess::spawn_bundled(resources_.path(), std::nullopt);
  }

 private:
  test::TempFolder resources_;
};

// "[ADDR_3]" → "ADDR"
std::string kind_of(std::string_view token) {
  token = text::trim_start(token, text::one_of<'['>);
  return std::string(token.substr(0, token.find('_')));
}

// Titles, roles and small words, of every language that detection knows, are no part of what must be hidden:
// "Mme" of "Mme Bérénice Lachaud" as "Mrs" of "Mrs Edith Colquhoun", "Notaris" of "Notaris Hilde Vermeulen".
bool is_aside(std::string_view word) {
  constexpr std::array kAside{"mr",  "mrs", "ms",  "miss", "dr", "prof", "sir", "a", "an",
                              "the", "of",  "and", "for",  "in", "on",   "at",  "s"};
  return lists::contains(kAside, text::lower(word)) || lexicon::languages::is_honorific(word) ||
         lexicon::languages::is_role(word) || lexicon::languages::is_function_word(word);
}

// The file named by DETECTION_LIST, open for the whole run; null when none is named.
std::FILE* listing() {
  static std::FILE* const file = [] {
    const auto path = files::environment("DETECTION_LIST");
    return path ? std::fopen(path->c_str(), "w") : nullptr;
  }();
  return file;
}

// "wrong ORG "Co." in: …Adare, Co. Limerick…", on one line.
void list(std::string_view set, std::string_view what, std::string_view kind, std::string_view text,
          size_t start, size_t end) {
  constexpr size_t kAround = 40;
  const size_t from = text::floor_boundary(text, start > kAround ? start - kAround : 0);
  const size_t to = text::floor_boundary(text, std::min(text.size(), end + kAround));
  std::string around(text.substr(from, to - from));
  std::ranges::replace(around, '\n', ' ');
  const std::string line =
      text::concat(set, '\t', what, '\t', kind, '\t', text.substr(start, end - start), '\t', around, '\n');
  std::fputs(line.c_str(), listing());
}

// Measures one text as a chat question or a passage would be: detection, then placeholders.
class Pipeline {
 public:
  explicit Pipeline(SidecarClient& client) : client_(client) {}

  // A text that detection refuses cannot be sent at all; it is counted, and leaves nothing hidden.
  std::vector<Replacement> replace(std::string_view passage) try {
    const auto spans = dict::detect(passage, policy_, client_, Sensitivity::Standard);
    return vault_.conn.transaction([&] {
      return dict::tokenize::tokenize(vault_.conn, vault_.workspace_id, passage, spans, {}).replacements;
    });
  } catch (const AppError&) {
    ++refused;
    return {};
  }

  size_t refused = 0;

  void score(std::string_view set, const MarkedText& sample, Figures& figures, bool by_paragraph) {
    std::vector<bool> hidden(sample.text.size()), planted(sample.text.size());
    for (const Mark& mark : sample.spans) {
      if (mark.type != kCitation) std::fill(planted.begin() + mark.start, planted.begin() + mark.end, true);
    }
    const auto paragraphs =
        by_paragraph ? text::split(sample.text, "\n\n") : std::vector<std::string_view>{sample.text};
    for (const std::string_view paragraph : paragraphs) {
      const size_t offset = paragraph.data() - sample.text.data();
      for (const Replacement& replaced : replace(paragraph)) {
        std::fill(hidden.begin() + offset + replaced.start, hidden.begin() + offset + replaced.end, true);
        const bool right = std::any_of(planted.begin() + offset + replaced.start,
                                       planted.begin() + offset + replaced.end, std::identity{});
        figures.precision[kind_of(replaced.token)].count(right);
        if (!right && listing()) {
          list(set, "wrong", kind_of(replaced.token), sample.text, offset + replaced.start,
               offset + replaced.end);
        }
      }
    }
    for (const Mark& mark : sample.spans) {
      if (mark.type == kCitation) {
        const bool intact =
            std::none_of(hidden.begin() + mark.start, hidden.begin() + mark.end, std::identity{});
        figures.citations_intact.count(intact);
        if (!intact && listing()) list(set, "cut", mark.type, sample.text, mark.start, mark.end);
        continue;
      }
      const std::string_view value = std::string_view(sample.text).substr(mark.start, mark.end - mark.start);
      bool whole = true;
      for (const auto word : text::words(value, [](char32_t c) { return !text::is_alnum(c); })) {
        if (is_aside(word)) continue;
        const size_t at = word.data() - sample.text.data();
        whole = whole && std::all_of(hidden.begin() + at, hidden.begin() + at + word.size(), std::identity{});
      }
      figures.hidden[mark.type].count(whole);
      if (!whole && listing()) list(set, "missed", mark.type, sample.text, mark.start, mark.end);
    }
  }

 private:
  SidecarClient& client_;
  test::TestVault vault_;
  Policy policy_;
};

// The figures of bench/detection_before.txt: "generated.jsonl hidden PHONE 0.6" is read as
// before["generated.jsonl hidden PHONE"] = "0.6".
const std::map<std::string, std::string>& before() {
  static const std::map<std::string, std::string> figures = [] {
    std::map<std::string, std::string> figures;
    const fs::path path = "bench/detection_before.txt";  // ./dev runs the benchmark from the project's folder
    const std::string listed = files::is_file(path) ? test::read_file(path) : "";
    for (const std::string_view line : text::lines(listed)) {
      const size_t last = line.rfind(' ');
      if (!line.starts_with('#') && last != std::string_view::npos) {
        figures.emplace(line.substr(0, last), line.substr(last + 1));
      }
    }
    return figures;
  }();
  return figures;
}

std::string before(std::string_view set, std::string_view measure, std::string_view type) {
  const auto found = before().find(text::concat(set, ' ', measure, ' ', type));
  return found == before().end() ? "-" : found->second;
}

void print(std::string_view set, const Figures& figures) {
  std::printf("\n%s\n  %-11s %-8s %s\n", std::string(set).c_str(), "value", "before", "hidden now");
  for (const auto& [type, share] : figures.hidden) {
    std::printf("  %-11s %-8s %s\n", type.c_str(), before(set, "hidden", type).c_str(),
                share.figure().c_str());
  }
  std::printf("  %-11s %-8s %s\n", "placeholder", "before", "precision now");
  // The sets that label no dates or numbers count each one replaced as wrong; the names alone are a fairer
  // measure of what the model reads.
  Share all, names;
  for (const auto& [type, share] : figures.precision) {
    std::printf("  %-11s %-8s %s\n", type.c_str(), before(set, "precision", type).c_str(),
                share.figure().c_str());
    all.hits += share.hits, all.total += share.total;
    if (type == "PERSON" || type == "ORG" || type == "LOCATION")
      names.hits += share.hits, names.total += share.total;
  }
  std::printf("  %-11s %-8s %s\n", "names", before(set, "precision", "names").c_str(),
              names.figure().c_str());
  std::printf("  %-11s %-8s %s\n", "all", before(set, "precision", "all").c_str(), all.figure().c_str());
  if (figures.citations_intact.total > 0) {
    std::printf("  %-11s %-8s %s\n", "citations", before(set, "intact", "CITATION").c_str(),
                figures.citations_intact.figure().c_str());
  }
  std::fflush(stdout);
}

void measure(benchmark::State& state, const fs::path& file, const std::vector<MarkedText>& samples,
             bool by_paragraph) {
  const SidecarProcess service = start_service();
  SidecarClient client = service.client();
  Pipeline pipeline(client);
  Figures figures;
  for (auto _ : state) {
    for (const MarkedText& sample : samples)
      pipeline.score(file.filename().string(), sample, figures, by_paragraph);
  }
  print(file.filename().string(), figures);
  if (pipeline.refused) std::printf("  refused     %zu passages\n", pipeline.refused);
}

void measure_marked(benchmark::State& state, const fs::path& file, bool by_paragraph) {
  std::vector<MarkedText> samples;
  // Held here: the lines point into it.
  const std::string marked = test::read_file(file);
  for (const std::string_view line : text::lines(marked)) {
    if (!text::is_blank(line)) samples.push_back(json::read<MarkedText>(line));
  }
  measure(state, file, samples, by_paragraph);
}

// Texts written by hand with their values marked in place (tests/dict/data/letters.txt,
// bench/data/forms.txt), each as one question.
std::vector<MarkedText> hand_written(const fs::path& file) {
  std::vector<MarkedText> samples;
  for (const auto& letter : test::read_marked_letters(test::read_file(file))) {
    MarkedText& sample = samples.emplace_back(MarkedText{letter.text, {}});
    for (const auto& mark : letter.marks) sample.spans.push_back({mark.start, mark.end, mark.type});
  }
  return samples;
}

void measure_hand_written(benchmark::State& state, const fs::path& file) {
  measure(state, file, hand_written(file), false);
}

// A labelled development set, passage by passage.
void measure_conll(benchmark::State& state, const fs::path& file) {
  measure(state, file, bench::read_conll(test::read_file(file)), false);
}

// Without marks, only the placeholders made can be counted.
void count_in_document(benchmark::State& state, const fs::path& file) {
  const SidecarProcess service = start_service();
  SidecarClient client = service.client();
  Pipeline pipeline(client);
  std::map<std::string, size_t> made;
  for (auto _ : state) {
    for (const auto& page : client.extract(file.filename().string(), files::read(file)).pages) {
      for (const std::string_view paragraph : text::split(page, "\n\n")) {
        if (text::is_blank(paragraph)) continue;
        for (const Replacement& replaced : pipeline.replace(paragraph)) ++made[kind_of(replaced.token)];
      }
    }
  }
  std::string label;
  for (const auto& [kind, count] : made) {
    label +=
        text::concat(kind, ' ', count, " (before ", before(file.filename().string(), "made", kind), ")  ");
  }
  state.SetLabel(label);
}

// A PDF added as a document, with the service's rules alone, beside pdftotext's reading of the same file.
void adding(benchmark::State& state, const fs::path& file) {
  const WithoutModels bundle;
  const SidecarProcess rules_alone = bundle.start_service();
  test::ConnectedCore core;
  core.state.use_detector(rules_alone.client());
  const std::string content = test::read_file(file);
  double seconds = 0, reference = 0;
  size_t added = 0;
  for (auto _ : state) {
    seconds += bench::seconds_of(
        [&] { core.add_document(text::concat(++added, "-", file.filename().string()), content); });
    state.PauseTiming();
    reference += bench::seconds_of([&] { process::run({"pdftotext", {file, "-"}}, ""); });
    state.ResumeTiming();
  }
  state.counters["pdftotext_ms"] = 1000 * reference / static_cast<double>(state.iterations());
  state.counters["times_pdftotext"] = seconds / reference;
}

// 100 KB of the generated texts, as one question.
std::string generated_prose(size_t bytes) {
  const auto file = files::environment("DETECTION_TEXTS");
  std::string prose;
  const std::string samples = file ? test::read_file(*file) : "";
  for (const std::string_view line : text::lines(samples)) {
    if (prose.size() >= bytes) break;
    prose += json::read<MarkedText>(line).text + "\n";
  }
  return prose;
}

// A core with the bundle's service and its named-entity model, or with a service of the rules alone.
struct CoreBeside {
  explicit CoreBeside(bool with_model) {
    if (with_model) return;
    rules_alone = bundle.start_service();
    core.state.use_detector(rules_alone->client());
  }

  const WithoutModels bundle;
  std::optional<SidecarProcess> rules_alone;
  test::ConnectedCore core;  // ends before the service it asks
};

// A new question each time, which the service reads anew too, once what the program loads at its first
// question is loaded: with the service's rules alone (0) and with its named-entity model (1). Beside it,
// `regex_pass` over the same text.
void chat_preview(benchmark::State& state) {
  CoreBeside service(state.range(0) != 0);
  test::ConnectedCore& core = service.core;
  const std::string prose = generated_prose(100'000);
  if (prose.empty()) return state.SkipWithError("DETECTION_TEXTS names no generated texts");
  const auto preview = [&](size_t number) {
    const auto conversation = core.in_workspace("conversation_create")["id"];
    core.call("chat_preview",
              {{"conversation_id", conversation}, {"text", text::concat(prose, "Question ", number)}});
  };
  preview(0);
  size_t asked = 0;
  for (auto _ : state) preview(++asked);
  state.SetBytesProcessed(state.iterations() * prose.size());
}
BENCHMARK(chat_preview)
    ->ArgName("model")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A document of 100 KB sent whole, a new one each time, previewed once it has been added: with the service's
// rules alone (0) and with its named-entity model (1). Beside it, what adding the document took.
void whole_document_preview(benchmark::State& state) {
  CoreBeside service(state.range(0) != 0);
  test::ConnectedCore& core = service.core;
  const std::string prose = generated_prose(100'000);
  if (prose.empty()) return state.SkipWithError("DETECTION_TEXTS names no generated texts");
  size_t added = 0;
  double adding_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string id;
    adding_ms += 1000 * bench::seconds_of([&] {
                   id = core.add_document(text::concat("lease", ++added, ".txt"),
                                          text::concat("Lease number ", added, "\n\n", prose));
                 });
    const auto conversation_id = core.in_workspace("conversation_create")["id"];
    state.ResumeTiming();
    core.call("chat_preview", {{"conversation_id", conversation_id},
                               {"text", "What is due?"},
                               {"whole_document_ids", json::Array{id}}});
  }
  state.counters["adding_ms"] = adding_ms / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * prose.size());
}
BENCHMARK(whole_document_preview)
    ->ArgName("model")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The anchor of chat_preview: one pass of PCRE2, compiled to machine code, over the same text with a pattern
// each for e-mail addresses, telephone numbers, IBANs, dates and names after a title.
void regex_pass(benchmark::State& state) {
  const std::string text = generated_prose(100'000);
  if (text.empty()) return state.SkipWithError("DETECTION_TEXTS names no generated texts");
  const std::array patterns{
      Regex(R"([\w.+-]+@[\w-]+(?:\.[\w-]+)+)"),
      Regex(R"(\+?\d[\d ()./-]{6,}\d)"),
      Regex(R"(\b[A-Z]{2}\d{2}(?: ?[A-Z0-9]{4}){2,7}(?: ?[A-Z0-9]{1,4})?\b)"),
      Regex(R"(\b\d{1,2}[./-]\d{1,2}[./-]\d{2,4}\b|\b\d{1,2} (?:January|February|March|April|May|June|July|)"
            R"(August|September|October|November|December) \d{4}\b)"),
      Regex(R"(\b(?:Mr|Mrs|Ms|Miss|Dr|Prof)\.? \p{Lu}\p{Ll}+(?: \p{Lu}\p{Ll}+)?)"),
  };
  const Regex::Subject subject(text);
  size_t found = 0;
  for (auto _ : state) {
    for (const Regex& pattern : patterns) found += pattern.find_all(subject).size();
  }
  state.counters["found"] = static_cast<double>(found / state.iterations());
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(regex_pass)->UseRealTime()->Unit(benchmark::kMillisecond);

// About 100 KB of the letters and forms written by hand, each text with a number of its own, so that no two
// are alike.
std::string hand_written_prose(size_t bytes) {
  std::vector<MarkedText> texts = hand_written("tests/dict/data/letters.txt");
  std::ranges::move(hand_written("bench/data/forms.txt"), std::back_inserter(texts));
  std::string prose;
  for (size_t copy = 0; prose.size() < bytes; ++copy) {
    for (const MarkedText& sample : texts) prose += text::concat(sample.text, "\n(", copy, ")\n\n");
  }
  return prose;
}

// What the identifiers cost of detection as a whole, over letters and forms: every category, and every one
// but identity, account and card numbers. The service runs its rules alone, whose cost the identifiers are
// measured against; the model's own is measured apart.
void identifiers_share(benchmark::State& state) {
  const WithoutModels bundle;
  const SidecarProcess service = bundle.start_service();
  SidecarClient client = service.client();
  const std::string text = hand_written_prose(100'000);
  Policy policy;
  if (!state.range(0)) {
    std::erase_if(policy.detection_categories,
                  [](const std::string& name) { return name == "id" || name == "iban" || name == "card"; });
  }
  size_t asked = 0;
  // Once untimed: a service reads its spelling dictionaries as it starts, which is no cost of detection.
  dict::detect(text::concat(text, "Question ", asked), policy, client, Sensitivity::Standard);
  for (auto _ : state) {
    dict::detect(text::concat(text, "Question ", ++asked), policy, client, Sensitivity::Standard);
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(identifiers_share)
    ->ArgName("identifiers")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The core's own part of the same detection, without the service: its patterns and rules without the
// identifiers' categories (0), with them (1), and the national identifiers' finder alone (2).
void identifiers_in_core(benchmark::State& state) {
  const std::string text = hand_written_prose(100'000);
  const Regex::Subject subject(text);
  Policy policy;
  if (state.range(0) == 0) {
    std::erase_if(policy.detection_categories,
                  [](const std::string& name) { return name == "id" || name == "iban" || name == "card"; });
  }
  for (auto _ : state) {
    if (state.range(0) == 2) {
      benchmark::DoNotOptimize(dict::identifiers::national_ids(subject));
    } else {
      benchmark::DoNotOptimize(dict::detect_given(text, policy, {}, {}));
    }
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(identifiers_in_core)->ArgName("part")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Names alone, and every type, which brings in the finders of numbers and addresses.
void service_detect(benchmark::State& state) {
  const SidecarProcess service = start_service();
  SidecarClient client = service.client();
  const std::string text = generated_prose(100'000);
  if (text.empty()) return state.SkipWithError("DETECTION_TEXTS names no generated texts");
  const Policy policy;
  const auto every_type = dict::policy_categories(policy.detection_categories);
  const std::array names{EntityType::Person, EntityType::Org, EntityType::Location};
  const auto types = state.range(0) ? std::span<const EntityType>(every_type) : names;
  // A new text each time: the service keeps the guesses of a text that it was asked lately.
  size_t asked = 0;
  for (auto _ : state) client.detect(text::concat(text, "Question ", ++asked), Sensitivity::Standard, types);
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(service_detect)
    ->ArgName("every_type")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The slowest of the hostile texts, each as the first text of a new vault, through the service and the whole
// pipeline.
void hostile_texts(benchmark::State& state) {
  const SidecarProcess service = start_service();
  SidecarClient client = service.client();
  const auto texts = dict::hostile_texts(100'000);
  double slowest = 0;
  std::string which;
  for (auto _ : state) {
    for (const auto& [name, text] : texts) {
      Pipeline pipeline(client);
      const auto start = std::chrono::steady_clock::now();
      pipeline.replace(text);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (seconds > slowest) slowest = seconds, which = name;
    }
  }
  state.counters["texts"] = static_cast<double>(texts.size());
  state.counters["slowest_s"] = slowest;
  state.SetLabel(which);
}
BENCHMARK(hostile_texts)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kRegistered = [] {
  // The second set comes from countries whose telephone numbers are tried only when a text names them, the
  // third from countries that write in Cyrillic or Greek letters.
  for (const char* set : {"DETECTION_TEXTS", "DETECTION_TEXTS_ELSEWHERE", "DETECTION_TEXTS_SCRIPTS"}) {
    if (const auto generated = files::environment(set)) {
      const fs::path file(*generated);
      benchmark::RegisterBenchmark(text::concat("generated/", file.stem().string()).c_str(), measure_marked,
                                   file, false)
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const char* file :
       {"tests/dict/data/letters.txt", "bench/data/forms.txt", "bench/data/forms_unseen.txt",
        "bench/data/forms_third.txt", "bench/data/forms_fourth.txt", "bench/data/forms_fifth.txt",
        "bench/data/forms_sixth.txt", "bench/data/forms_seventh.txt", "bench/data/forms_eighth.txt",
        "bench/data/forms_ninth.txt"}) {
    const std::string name = text::concat("hand_written/", fs::path(file).stem().string());
    benchmark::RegisterBenchmark(name.c_str(), measure_hand_written, fs::path(file))
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  // The development sets of labelled news and court decisions beside the project, when they are there.
  const fs::path development = "../shared/samples/ner";
  std::vector<fs::path> sets;
  if (fs::is_directory(development)) {
    for (const auto& entry : fs::directory_iterator(development)) {
      if (entry.path().extension() == ".conll") sets.push_back(entry.path());
    }
  }
  std::ranges::sort(sets);
  for (const fs::path& file : sets) {
    const std::string name = text::concat("development/", file.stem().string());
    benchmark::RegisterBenchmark(name.c_str(), measure_conll, file)->Iterations(1)->UseRealTime();
  }
  const std::string given = files::environment("BENCH_FILES").value_or("");
  for (const fs::path file : text::lines(given)) {
    const std::string name = text::concat("detection/", file.filename().string());
    if (file.extension() == ".pdf") {
      benchmark::RegisterBenchmark(text::concat("adding/", file.filename().string()).c_str(), adding, file)
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
    if (file.extension() == ".jsonl") {
      benchmark::RegisterBenchmark(name.c_str(), measure_marked, file, true)->Iterations(1)->UseRealTime();
    } else {
      benchmark::RegisterBenchmark(name.c_str(), count_in_document, file)->Iterations(1)->UseRealTime();
    }
  }
  return true;
}();

}
}
