// How the dictionary finds the values it knows already, without the detection service: where they are
// written glued to other letters or with look-alike letters (recall), and where it finds them in words that
// are no mention of them (false matches). The made-up texts come from tools/detection-texts (--known); a
// .jsonl of marked texts given to `./dev bench known_values` is measured too, with its own people, places
// and organisations as the known values.
//
// hidden: the share of planted values that lie wholly inside placeholders, by how they are written.
// false: placeholders that touch no planted value, and among them those inside a longer word.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "dict/assign.h"
#include "dict/folded.h"
#include "dict/tokenize/tokenize.h"
#include "marked.h"
#include "support/test_vault.h"

namespace quelmor {
namespace {

using bench::Mark, bench::Share;

struct KnownValue {
  std::string type;
  std::string value;
};
BOOST_DESCRIBE_STRUCT(KnownValue, (), (type, value))

struct KnownText {
  std::string text;
  std::vector<Mark> spans;
  std::vector<KnownValue> known;
};
BOOST_DESCRIBE_STRUCT(KnownText, (), (text, spans, known))

constexpr size_t kExamples = 12;

struct Figures {
  std::map<std::string, Share> hidden;  // by how the planted value is written
  size_t placeholders = 0;
  size_t false_matches = 0;
  size_t inside_words = 0;
  std::vector<std::string> examples;  // of false matches inside words
  std::vector<std::string> missed;    // planted values left in the clear
};

struct RolledBack {};

std::optional<EntityType> type_of(std::string_view marked) {
  if (marked == "LOC") return EntityType::Location;
  return from_word<EntityType>(marked);
}

class Measure {
 public:
  void score(const KnownText& sample, Figures& figures) {
    try {
      vault_.conn.transaction([&] {
        for (const KnownValue& known : sample.known) {
          if (const auto type = type_of(known.type); type && !text::is_blank(known.value))
            dict::assign::assign_tracked(vault_.conn, vault_.workspace_id, *type, known.value);
        }
        count(sample,
              dict::tokenize::tokenize(vault_.conn, vault_.workspace_id, sample.text, {}, {}).replacements,
              figures);
        throw RolledBack{};
      });
    } catch (const RolledBack&) {
    }
  }

 private:
  static void count(const KnownText& sample, const std::vector<Replacement>& replaced, Figures& figures) {
    std::vector<bool> hidden(sample.text.size()), planted(sample.text.size());
    for (const Mark& mark : sample.spans)
      std::fill(planted.begin() + mark.start, planted.begin() + mark.end, true);
    for (const Replacement& replacement : replaced) {
      std::fill(hidden.begin() + replacement.start, hidden.begin() + replacement.end, true);
      ++figures.placeholders;
      if (std::any_of(planted.begin() + replacement.start, planted.begin() + replacement.end,
                      std::identity{}))
        continue;
      ++figures.false_matches;
      if (dict::on_word_boundary(sample.text, replacement.start, replacement.end)) continue;
      ++figures.inside_words;
      if (figures.examples.size() < kExamples) {
        const size_t from = replacement.start >= 12 ? replacement.start - 12 : 0;
        figures.examples.push_back(text::concat(sample.text.substr(from, replacement.start - from), '[',
                                                sample.text.substr(replacement.start, length(replacement)),
                                                ']', sample.text.substr(replacement.end, 12)));
      }
    }
    for (const Mark& mark : sample.spans) {
      const bool whole = std::all_of(hidden.begin() + mark.start, hidden.begin() + mark.end, std::identity{});
      figures.hidden[mark.type].count(whole);
      if (!whole && figures.missed.size() < kExamples && mark.type != "DATETIME" && mark.type != "QUANTITY")
        figures.missed.push_back(
            text::concat(mark.type, ' ', sample.text.substr(mark.start, mark.end - mark.start)));
    }
  }

  static size_t length(const Replacement& replacement) { return replacement.end - replacement.start; }

  test::TestVault vault_;
};

void print(std::string_view set, const Figures& figures) {
  std::printf("\n%s\n", std::string(set).c_str());
  for (const auto& [type, share] : figures.hidden)
    std::printf("  hidden %-11s %s\n", type.c_str(), share.figure().c_str());
  std::printf("  placeholders %zu, touching no planted value %zu, of them inside a longer word %zu\n",
              figures.placeholders, figures.false_matches, figures.inside_words);
  for (const std::string& example : figures.examples) {
    std::printf("    %s\n", text::blanked(example, [](char32_t c) { return c == '\n'; }).c_str());
  }
  std::printf("  missed, for example:");
  for (const std::string& missed : figures.missed) std::printf(" %s;", missed.c_str());
  std::printf("\n");
  std::fflush(stdout);
}

// The people, places and organisations that someone marked in a text become its known values.
KnownText with_own_values_known(bench::MarkedText marked) {
  KnownText sample{std::move(marked.text), std::move(marked.spans), {}};
  for (const Mark& mark : sample.spans) {
    if (mark.type == "PERSON" || mark.type == "ORG" || mark.type == "LOC")
      sample.known.push_back({mark.type, sample.text.substr(mark.start, mark.end - mark.start)});
  }
  return sample;
}

void measure(benchmark::State& state, const fs::path& file, bool own_values) {
  Measure measure;
  Figures figures;
  const std::string lines = test::read_file(file);
  for (auto _ : state) {
    for (const std::string_view line : text::lines(lines)) {
      if (text::is_blank(line)) continue;
      measure.score(own_values ? with_own_values_known(json::read<bench::MarkedText>(line))
                               : json::read<KnownText>(line),
                    figures);
    }
  }
  print(file.filename().string(), figures);
}

[[maybe_unused]] const bool kRegistered = [] {
  if (const auto generated = files::environment("KNOWN_VALUE_TEXTS")) {
    benchmark::RegisterBenchmark("known_values/generated", measure, fs::path(*generated), false)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  const std::string given = files::environment("BENCH_FILES").value_or("");
  for (const fs::path file : text::lines(given)) {
    if (file.extension() != ".jsonl") continue;
    const std::string name = text::concat("known_values/", file.filename().string());
    benchmark::RegisterBenchmark(name.c_str(), measure, file, true)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}
}
