// Detection and tokenization on one core, without the detection service, in a real vault.
#include <benchmark/benchmark.h>

#include "db/workspace.h"
#include "dict/assign.h"
#include "dict/defined.h"
#include "dict/detect.h"
#include "dict/hostile_texts.h"
#include "dict/people.h"
#include "dict/tokenize/tokenize.h"
#include "lexicon/word_set.h"
#include "support/test_vault.h"

namespace quelmor::dict {
namespace {

// contract() ends on a whole clause and so overshoots the size it is asked for. passages() asks
// for 400 bytes less than this, which leaves room for the overshoot.
constexpr size_t kPassageBytes = 1600;

// Three hundred first names and two thousand surnames, so that a large dictionary is full of namesakes.
std::string person(size_t number) {
  // Static, so the list is split on the first call only and not again in the timed calls that
  // passages() makes.
  static const auto names = lexicon::entries_of(embedded::first_names_txt());
  // Takes every 24th entry: the highest index is 298 * 24 = 7152, so the list must hold at least
  // 7153. 299 and 2003 share no factor, so a pair of indexes comes back only after 299 * 2003 =
  // 598,897 numbers.
  const std::string_view first = names[number % 299 * 24];
  return text::concat(text::upper(first.substr(0, 1)), first.substr(1), ' ',
                      made_up_word(5000 + number % 2003));
}

std::string company(size_t number) {
  // Surnames use the numbers 5000 to 7002, so starting at 10,000 never asks for the same number as
  // a surname.
  return made_up_word(10'000 + number) + " Trading Ltd";
}

std::string email(size_t number) {
  return text::concat("office", number, "@example.com");
}

// Has a finding every 140 bytes or so. Its parties go round after `parties` clauses.
std::string contract(size_t bytes, size_t parties) {
  std::string prose;
  // The size is tested before each clause: contract(1, 1) gives exactly one clause, and zero bytes
  // give an empty text.
  for (size_t clause = 0; prose.size() < bytes; ++clause) {
    // `parties` must not be zero. With SIZE_MAX the remainder is the clause number itself, so no
    // party comes round again.
    const size_t party = clause % parties;
    const std::string name = person(party);
    prose += text::concat(
        clause % 30, ".2 Subject to the terms of this Agreement, ", company(party),
        " (the “Supplier”) shall provide the Services with reasonable skill and care from ", 1 + party % 28,
        " March 2024, and shall keep all Confidential Information secret for five (5) years after "
        "termination. "
        "Neither party is liable for any indirect or consequential loss, save as set out in Schedule 3.\n"
        "Notices must be in writing and addressed to ",
        name, " <", email(party), ">. If the Customer disputes an invoice in good faith, Ms ",
        name.substr(name.find(' ') + 1),
        " shall meet its representative within thirty days, failing which either party may refer the matter "
        "to arbitration under the laws of England and Wales.\n\n");
  }
  return prose;
}

// Seeds a third of the entries for each type, rounded down: 100 gives 33 people, 33 companies and
// 33 addresses. They are numbered from 0 as in contract(), so a contract with 30 parties names
// only known ones.
struct Dictionary : test::TestVault {
  explicit Dictionary(size_t entries) {
    conn.transaction([&] {
      for (size_t i = 0; i < entries / 3; ++i) {
        assign::assign_tracked(conn, workspace_id, EntityType::Person, person(i));
        assign::assign_tracked(conn, workspace_id, EntityType::Org, company(i));
        assign::assign_tracked(conn, workspace_id, EntityType::Email, email(i));
      }
    });
    people::prepare(conn);
  }

  size_t replace_in(std::string_view text) {
    // The defined terms are worked out from the text on each call, so their cost is part of the
    // timing.
    const auto detected = detect_given(text, {}, {}, {.defined = filters::defined_terms(text)});
    return tokenize::tokenize(conn, workspace_id, text, detected, {}).replacements.size();
  }
};

void known_parties(benchmark::State& state) {
  Dictionary dictionary(state.range(0));
  const std::string text = contract(state.range(1) * 1000, 30);
  // This untimed call supplies the count and also gets any work that only a first pass does out of
  // the way.
  state.counters["findings"] = dictionary.replace_in(text);
  for (auto _ : state) dictionary.replace_in(text);
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(known_parties)
    ->ArgNames({"entries", "KB"})
    ->ArgsProduct({{100, 20'000}, {100, 1000}})
    ->Unit(benchmark::kMillisecond);

// Every clause brings a person, a company and an address that the dictionary does not have yet.
void new_parties(benchmark::State& state) {
  const std::string text = contract(state.range(0) * 1000, SIZE_MAX);
  for (auto _ : state) {
    // Each round needs an empty dictionary, since after one pass the parties would no longer be
    // new. Making the vault is kept off the clock.
    state.PauseTiming();
    auto dictionary = std::make_unique<Dictionary>(0);
    state.ResumeTiming();
    state.counters["findings"] = dictionary->replace_in(text);
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(new_parties)->ArgName("KB")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// As a document is read in: passage by passage, each with a newcomer, and committed now and then.
void passages(benchmark::State& state) {
  constexpr size_t kPassages = 100;
  Dictionary dictionary(state.range(0));
  const std::string text = contract(kPassageBytes - 400, 30);
  // Lies above the 6,666 people seeded for 20,000 entries. It is declared outside the loop, so the
  // five rounds take 100,001 to 100,500 and no newcomer is repeated.
  size_t newcomer = 100'000;
  for (auto _ : state) {
    dictionary.conn.transaction([&] {
      for (size_t i = 0; i < kPassages; ++i) dictionary.replace_in(text + "Dear " + person(++newcomer));
    });
  }
  state.SetBytesProcessed(state.iterations() * kPassages * text.size());
}
// The dictionary grows with each round, so the fixed number of rounds keeps that growth the same
// from run to run.
BENCHMARK(passages)->ArgName("entries")->Arg(100)->Arg(20'000)->Iterations(5)->Unit(benchmark::kMillisecond);

// What a keystroke's preview costs, and what it costs when the whole dictionary has to be read again first.
void preview(benchmark::State& state) {
  Dictionary dictionary(10'000);
  const Workspace workspace = db::workspace::require(dictionary.conn, dictionary.workspace_id);
  const std::string text = contract(1, 1);
  // The transaction encloses the whole timing loop, so the commit comes after the last round and
  // is not measured.
  dictionary.conn.transaction([&] {
    for (auto _ : state) {
      // With `reload` at 1 the workspace is written back unchanged before each round.
      if (state.range(0)) db::workspace::update(dictionary.conn, workspace);
      tokenize::names_to_replace(dictionary.conn, workspace.id, text, detect_local(text, {}), {});
    }
  });
}
BENCHMARK(preview)->ArgName("reload")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Without the key derivation.
void open_vault(benchmark::State& state) {
  const Dictionary dictionary(state.range(0));
  for (auto _ : state) {
    // Takes the same people::prepare that the Dictionary constructor runs after seeding.
    vault::open_as(dictionary.folder / "test.vault", SecretString(test::kPassphrase), test::kCheapCosts,
                   dict::people::prepare);
  }
}
BENCHMARK(open_vault)->ArgName("entries")->Arg(0)->Arg(10'000)->Unit(benchmark::kMillisecond);

void hostile(benchmark::State& state, const std::string& text) {
  // No entries are seeded, so the time comes from the text and not from the size of a dictionary.
  Dictionary dictionary(0);
  for (auto _ : state) {
    dictionary.replace_in(text);
    defined::definitions(text);
  }
}

// The cases are known only at run time, so they are registered while this constant is initialised,
// before main. RegisterBenchmark keeps its own copy of `text`, which would otherwise be gone once
// the loop ends.
[[maybe_unused]] const bool kHostileRegistered = [] {
  for (const auto& [name, text] : hostile_texts(100'000)) {
    benchmark::RegisterBenchmark(("hostile/" + name).c_str(), hostile, text)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}
}
