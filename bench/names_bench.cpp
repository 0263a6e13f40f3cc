// Names found by the rules alone, by each named-entity model present in the bundle, and by the rules and
// that model joined, on the labelled development sets (names_sets.h), and what each costs on two threads.
// `./dev bench names` fetches the pinned models first.
//
// At the default sensitivity ("standard"):
// P_R, O_R, L_R: recall, the share of labelled people, organisations and places of which every word lies
//   inside some guess, titles and small words such as "Mr", "of" and "de" aside.
// P_P, O_P, L_P: precision, the share of the words guessed as people, organisations and places that lie
//   inside a labelled name of any kind (the sets' other names, such as nationalities, count as names).
// P_all: the same over every word guessed.
// F1: of the names found whole, with their kind, from their first word to their last, against the labelled
//   people, organisations and places (the CoNLL measure, less the sets' other names).
// P_sure, P_likely, P_possible: precision over the words of the guesses whose scores lie in the band that
//   "low", "standard" and "high" sensitivity each add.
// speed: one text of 5 KB and one of 100 KB, in the process, and the share of it that the model read in
//   its time; memory: the service's resident and peak memory with the model, after a 100 KB text.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "base/files.h"
#include "base/lists.h"
#include "base/regex.h"
#include "base/text.h"
#include "marked.h"
#include "measure.h"
#include "names/joined_finder.h"
#include "names/model_choice.h"
#include "names_sets.h"
#include "sidecar/process.h"
#include "support/temp_folder.h"

namespace quelmor {
namespace {

using bench::Kind, bench::LabelledSet, bench::LabelledText, bench::Share, sidecar::Guess;

constexpr int kThreads = 2;

const fs::path& models_folder() {
  static const fs::path folder = files::resources_folder().value() / "models";
  return folder;
}

// A model's guesses of each text kept, so that the quality of the model and of the joined engine costs one
// reading. With NAMES_GUESSES naming a folder they are kept there between runs too, a file a model, to try
// changes to the joining quickly. Only readings of a whole text are kept. The speed is measured without them.
class Remembering final : public sidecar::NameFinder, public sidecar::ModelReader {
 public:
  Remembering(const sidecar::ModelFinder& finder, const std::string& model) : finder_(finder) {
    if (const auto folder = files::environment("NAMES_GUESSES")) file_ = fs::path(*folder) / (model + ".txt");
    if (file_.empty() || !files::is_file(file_)) return;
    const std::string kept = test::read_file(file_);
    for (const std::string_view line : text::lines(kept)) {
      const auto fields = text::words(line);
      auto& guesses = known_[text::to_number<size_t>(fields.at(0)).value()];
      for (size_t i = 1; i + 3 < fields.size(); i += 4) {
        guesses.push_back(
            {text::to_number<size_t>(fields[i]).value(), text::to_number<size_t>(fields[i + 1]).value(),
             from_word<EntityType>(fields[i + 2]).value(), text::to_number<float>(fields[i + 3]).value()});
      }
    }
  }
  ~Remembering() override {
    if (file_.empty()) return;
    std::string lines;
    for (const auto& [key, guesses] : known_) {
      lines += text::concat(key);
      for (const Guess& guess : guesses) {
        lines += text::concat(' ', guess.start, ' ', guess.end, ' ', to_word(guess.type), ' ', guess.score);
      }
      lines += '\n';
    }
    test::write_file(file_, lines);
  }
  std::string name() const override { return finder_.name(); }
  std::vector<Guess> find(std::string_view text) const override { return read(text).guesses; }
  sidecar::ModelReading read(std::string_view text) const override {
    const size_t key = std::hash<std::string_view>()(text);
    if (const auto found = known_.find(key); found != known_.end()) return {found->second, text.size()};
    sidecar::ModelReading reading = finder_.read(text);
    if (reading.read_to == text.size()) known_.emplace(key, reading.guesses);
    return reading;
  }

 private:
  const sidecar::ModelFinder& finder_;
  fs::path file_;
  mutable std::map<size_t, std::vector<Guess>> known_;
};

// A model, in floats or quantised ("distilbert-NER@int8").
struct Candidate {
  Candidate(const std::string& folder, model::Precision precision, const sidecar::RuleFinder& rules,
            model::WorkQueue& queue)
      : name(precision == model::Precision::Int8 ? folder + "@int8" : folder),
        model(models_folder() / folder, queue, precision),
        remembered(model, this->name),
        joined(rules, model),
        joined_remembered(rules, remembered) {}
  std::string name;
  sidecar::ModelFinder model;
  Remembering remembered;
  sidecar::JoinedFinder joined, joined_remembered;
};

struct Engines {
  Engines() {
    for (const std::string_view name : sidecar::kNameModels) {
      if (!files::is_folder(models_folder() / name)) continue;
      for (const model::Precision precision : {model::Precision::Float32, model::Precision::Int8}) {
        candidates.push_back(std::make_unique<Candidate>(std::string(name), precision, rules, queue));
      }
    }
  }
  const sidecar::RuleFinder rules;
  model::WorkQueue queue{kThreads};
  std::vector<std::unique_ptr<Candidate>> candidates;
};

Engines& engines() {
  static Engines made;
  return made;
}

Kind kind_of(EntityType type) {
  return type == EntityType::Person ? Kind::Person : type == EntityType::Org ? Kind::Org : Kind::Place;
}

// The bands of score that the three sensitivities add, from "low" up.
constexpr std::array<std::pair<float, const char*>, 3> kBands{
    {{sidecar::kSure, "P_sure"}, {sidecar::kLikely, "P_likely"}, {sidecar::kPossible, "P_possible"}}};

struct Figures {
  std::map<Kind, Share> recall, precision;
  Share all;
  size_t names = 0, guesses = 0, exact = 0;  // for the F1 of names found whole with their kind
  std::map<std::string, Share> by_band;
};

// With NAMES_LIST naming a file, each guess that holds a word of no labelled name is written there, a line
// each with the engine and set, to see what a precision is made of.
void list_miss(std::string_view where, std::string_view text, const Guess& guess) {
  static const auto file = files::environment("NAMES_LIST");
  if (!file) return;
  static std::FILE* out = std::fopen(file->c_str(), "w");
  const std::string_view term = text.substr(guess.start, guess.end - guess.start);
  const size_t from = text::floor_boundary(text, guess.start > 40 ? guess.start - 40 : 0);
  std::string around(text.substr(from, std::min(text.size(), guess.end + 40) - from));
  std::ranges::replace(around, '\n', ' ');
  std::fprintf(out, "%.*s\t%s\t%.*s\t%s\n", static_cast<int>(where.size()), where.data(),
               std::string(to_word(guess.type)).c_str(), static_cast<int>(term.size()), term.data(),
               around.c_str());
}

void score(const LabelledText& sample, const std::vector<Guess>& guesses, Figures& figures,
           std::string_view where) {
  std::vector<bool> guessed(sample.text.size() + 1), named(sample.text.size() + 1);
  for (const Guess& guess : guesses) {
    if (guess.score >= sidecar::kLikely)
      std::fill(guessed.begin() + guess.start, guessed.begin() + guess.end, true);
  }
  for (const auto& name : sample.names) std::fill(named.begin() + name.start, named.begin() + name.end, true);
  for (const Guess& guess : guesses) {
    if (guess.score < sidecar::kLikely) continue;
    ++figures.guesses;
    figures.exact += std::ranges::count_if(sample.names, [&](const auto& name) {
      return name.start == guess.start && name.end == guess.end && name.kind == kind_of(guess.type);
    });
  }
  figures.names +=
      std::ranges::count_if(sample.names, [](const auto& name) { return name.kind != Kind::OtherName; });
  const auto not_alnum = [](char32_t c) { return !text::is_alnum(c); };
  for (const Guess& guess : guesses) {
    bool listed = false;
    for (const auto word :
         text::words(std::string_view(sample.text).substr(guess.start, guess.end - guess.start), not_alnum)) {
      const bool hit = named[word.data() - sample.text.data()];
      if (guess.score >= sidecar::kLikely) {
        figures.precision[kind_of(guess.type)].count(hit);
        figures.all.count(hit);
      }
      const auto band =
          std::ranges::find_if(kBands, [&](const auto& least) { return guess.score >= least.first; });
      if (band != kBands.end()) figures.by_band[band->second].count(hit);
      if (!hit && !listed) list_miss(where, sample.text, guess), listed = true;
    }
  }
  // Titles and small words need not be hidden for the name to be.
  constexpr std::array kAside{"mr",  "mrs", "ms",  "miss", "dr",  "prof", "sir", "a",   "an", "the",
                              "of",  "and", "for", "in",   "on",  "at",   "s",   "de",  "da", "do",
                              "dos", "das", "e",   "y",    "del", "la",   "van", "von", "der"};
  for (const auto& name : sample.names) {
    if (name.kind == Kind::OtherName) continue;
    bool whole = true;
    for (const auto word :
         text::words(std::string_view(sample.text).substr(name.start, name.end - name.start), not_alnum)) {
      if (lists::contains(kAside, text::lower(word))) continue;
      whole = whole && guessed[word.data() - sample.text.data()];
    }
    figures.recall[name.kind].count(whole);
  }
}

double figure(const Share& share) {
  return share.total == 0 ? 0 : share.hits / share.total;
}

void measure_quality(benchmark::State& state, const sidecar::NameFinder* finder, const LabelledSet* set,
                     const std::string& where) {
  Figures figures;
  for (auto _ : state) {
    for (const LabelledText& sample : set->texts) score(sample, finder->find(sample.text), figures, where);
  }
  const std::array<std::pair<Kind, std::string>, 3> kKinds{
      {{Kind::Person, "P"}, {Kind::Org, "O"}, {Kind::Place, "L"}}};
  for (const auto& [kind, letter] : kKinds) {
    state.counters[letter + "_R"] = figure(figures.recall[kind]);
    state.counters[letter + "_P"] = figure(figures.precision[kind]);
  }
  state.counters["P_all"] = figure(figures.all);
  state.counters["F1"] =
      figures.names + figures.guesses == 0
          ? 0
          : 2.0 * static_cast<double>(figures.exact) / static_cast<double>(figures.names + figures.guesses);
  for (const auto& [least, name] : kBands) state.counters[name] = figure(figures.by_band[name]);
}

// The English news, as one text of about that many bytes.
std::string news_of(size_t bytes) {
  static const auto sets = bench::development_sets(SHARED_SAMPLES);
  std::string text;
  for (const LabelledSet& set : sets) {
    if (set.name != "news_en") continue;
    for (const LabelledText& sample : set.texts) {
      if (text.size() >= bytes) break;
      text += sample.text;
    }
  }
  return text.substr(0, text::floor_boundary(text, bytes));
}

void measure_speed(benchmark::State& state, const sidecar::NameFinder* finder, size_t bytes) {
  const std::string text = news_of(bytes);
  // The share of the text that a model read before its time ran out.
  const auto* model = dynamic_cast<const sidecar::ModelReader*>(finder);
  for (auto _ : state) {
    if (model) {
      state.counters["read"] =
          static_cast<double>(model->read(text).read_to) / static_cast<double>(text.size());
    } else {
      benchmark::DoNotOptimize(finder->find(text));
    }
  }
  state.counters["KB"] = static_cast<double>(text.size()) / 1024;
}

// The service as the application starts it, with this model alone in its models folder.
void measure_service(benchmark::State& state, const std::string& name) {
  const test::TempFolder models;
  fs::create_directory_symlink(models_folder() / name, models / name);
  const fs::path resources = files::resources_folder().value();
  const std::string text = news_of(100 << 10);
  for (auto _ : state) {
    const auto service = sidecar::SidecarProcess::start(
        {.program = resources / "sidecar/tw-sidecar",
         .folder = resources,
         .env = {{"TW_MODELS_DIR", models.path()}, {"OMP_NUM_THREADS", text::concat(kThreads)}}},
        std::chrono::seconds(120));
    auto client = service.client();
    state.SetLabel(client.health().detector);
    try {
      client.detect(text, Sensitivity::Standard, std::array{EntityType::Person, EntityType::Org});
    } catch (const AppError& failure) {
      state.SetLabel(failure.text());
    }
    state.counters["resident_MB"] = bench::megabytes_of("VmRSS", service.child->pid());
    state.counters["peak_MB"] = bench::megabytes_of("VmHWM", service.child->pid());
  }
}

[[maybe_unused]] const bool kRegistered = [] {
  const auto sets = std::make_shared<std::vector<LabelledSet>>(bench::development_sets(SHARED_SAMPLES));
  Engines& all = engines();
  std::vector<std::pair<std::string, const sidecar::NameFinder*>> finders{{"rules", &all.rules}},
      remembered{{"rules", &all.rules}};
  for (const auto& candidate : all.candidates) {
    finders.emplace_back(candidate->name, &candidate->model);
    finders.emplace_back(candidate->name + "+rules", &candidate->joined);
    remembered.emplace_back(candidate->name, &candidate->remembered);
    remembered.emplace_back(candidate->name + "+rules", &candidate->joined_remembered);
  }
  for (const LabelledSet& set : *sets) {
    for (const auto& [name, finder] : remembered) {
      benchmark::RegisterBenchmark(
          text::concat("quality/", set.name, "/", name).c_str(),
          [sets, finder, &set, where = text::concat(set.name, '/', name)](benchmark::State& state) {
            measure_quality(state, finder, &set, where);
          })
          ->Iterations(1)
          ->Unit(benchmark::kSecond);
    }
  }
  for (const size_t kilobytes : {5, 100}) {
    for (const auto& [name, finder] : finders) {
      benchmark::RegisterBenchmark(text::concat("speed/", kilobytes, "KB/", name).c_str(), measure_speed,
                                   finder, kilobytes << 10)
          ->Iterations(kilobytes == 5 ? 5 : 1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const std::string_view name : sidecar::kNameModels) {
    if (!files::is_folder(models_folder() / name)) continue;
    benchmark::RegisterBenchmark(text::concat("service/", name).c_str(), measure_service, std::string(name))
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  return true;
}();

}
}
