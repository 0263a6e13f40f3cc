// A workspace of 2,000 documents, 60,000 passages and 10,000 dictionary entries, worked through the driver.
// The service is a stub in a process of its own, so the driver's processor time leaves it out.
#include <time.h>

#include <cmath>
#include <fstream>
#include <random>

#include "base/files.h"
#include "base/json.h"
#include "base/lists.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/connection.h"
#include "dict/hostile_texts.h"
#include "measure.h"
#include "prose.h"
#include "support/driver.h"
#include "support/stub_service.h"
#include "support/test_vault.h"

namespace quelmor {
namespace {

// The fixed seed gives the same words in each run. Documents, queries and the long question all
// draw from this one generator, so adding or moving a draw changes the words of everything after
// it.
std::mt19937 random_numbers(1);
bench::MadeUpProse prose(random_numbers);

constexpr size_t kDocuments = 2000;
// 2,000 documents of 30 passages make the 60,000 passages, and five parties for each document make
// the 10,000 entries.
constexpr size_t kPassagesEach = 30;
// A lower limit: words are added until a passage has reached it.
constexpr size_t kPassageBytes = 900;

// Each has five parties of its own: a person, two companies and two addresses.
std::string document_text(size_t number) {
  // Each document owns four numbers: document 1 takes 100,004 to 100,007. `which` must stay below
  // 4, or the names would run into those of the next document.
  const auto name = [&](size_t which) { return dict::made_up_word(100'000 + 4 * number + which); };
  const std::array parties{"Dear " + name(0) + " " + name(1), name(2) + " Trading Ltd",
                           name(3) + " Holdings Ltd", text::concat("office", number, "@example.com"),
                           text::concat("legal", number, "@example.com")};
  std::string content;
  for (size_t i = 0; i < kPassagesEach; ++i) {
    // The five parties take turns, so each opens six of the thirty passages.
    std::string passage = parties[i % parties.size()] + ", it is agreed that";
    while (passage.size() < kPassageBytes) passage += " " + prose.word();
    // The blank line marks the end of a passage, and plain_index_seconds() splits the files at it
    // again.
    content += passage + ".\n\n";
  }
  return content;
}

// Drives one vault of its own in a process of its own, so a second Workspace can serve as the
// empty counterpart in a ratio. Commands go through ask(), which adds the id of the first
// workspace in the vault.
class Workspace {
 public:
  Workspace() {
    driver_.call("vault_create", vault_);
    // Relies on a new vault having a workspace already.
    id_ = driver_.call("workspace_list")[0]["id"].text();
    // Makes the peak of memory forget the key derivation.
    std::ofstream(text::concat("/proc/", driver_.pid(), "/clear_refs")) << 5;
  }

  json::Value ask(std::string_view command, json::Object args = {}) { return ask_in(id_, command, args); }

  // `args` is a copy, so the added id does not end up in the caller's object, and the same object
  // can be used for several commands.
  json::Value ask_in(std::string_view workspace_id, std::string_view command, json::Object args = {}) {
    args.emplace_back("workspace_id", workspace_id);
    return driver_.call(command, args);
  }

  // Returns its id.
  std::string add_workspace(std::string_view name) {
    return std::string(
        driver_.call("workspace_create", {{"name", name}, {"colour", "#336699"}})["id"].text());
  }

  const std::string& id() const { return id_; }

  double seconds_of(std::string_view command, const json::Object& args = {}) {
    // Covers the whole round trip, including the wait for the driver's answer.
    return bench::seconds_of([&] { ask(command, args); });
  }

  double seconds_to_open() {
    double best = INFINITY;
    // The best of three counts, as a disturbance from elsewhere can only make a try longer.
    for (int i = 0; i < 3; ++i)
      best = std::min(best, bench::seconds_of([&] { driver_.call("vault_open", vault_); }));
    return best;
  }

  // Counts all threads of the driver but neither this process nor the stub. If the clock cannot be
  // had, `time` stays zero and so does the result.
  double processor_seconds() const {
    clockid_t clock;
    timespec time{};
    if (clock_getcpuclockid(driver_.pid(), &clock) == 0) clock_gettime(clock, &time);
    return time.tv_sec + time.tv_nsec / 1e9;
  }

  fs::path files() const { return folder_ / "files"; }

  void lock() { driver_.call("vault_lock"); }
  void open() { driver_.call("vault_open", vault_); }

  void write_files(size_t count) {
    for (size_t i = 0; i < count; ++i) {
      // Starting at 10,000 gives all names five digits, so their alphabetical order is also their
      // numerical order.
      test::write_file(folder_ / text::concat("files/", 10'000 + i, ".txt"), document_text(i));
    }
    // check_folder() has nothing to check until this has been set.
    ask("folder_set", {{"path", (folder_ / "files").string()}});
  }

  // Returns the processor time at the start of each file, and at the end of the last.
  std::vector<double> check_folder() {
    std::vector<double> starts;
    ask("folder_check");
    driver_.read_until([&](const json::Value& line) {
      const json::Value& progress = line["payload"];
      // Without this a check that stops early would leave the loop waiting for a "done" phase.
      if (progress.find("stopped")) throw std::runtime_error(json::dump(progress));
      // A line with "current" marks the start of a file, and the first "indexing" line, with
      // nothing done yet, marks the end of the last one. So 2,000 files give 2,001 times.
      if (progress.find("current") || (progress["phase"] == "indexing" && progress["done"] == 0)) {
        starts.push_back(processor_seconds());
      }
      return progress["phase"] == "done";
    });
    return starts;
  }

  // In processor time, with the embedding that follows each.
  double cost_of_adding(size_t first, size_t count) {
    const double before = processor_seconds();
    for (size_t i = first; i < first + count; ++i) {
      // Reuses one file name with new content each time. Making the text and writing it happen in
      // this process, so they are not in the driver's processor time.
      ask("document_add", {{"path", test::write_file(folder_ / "added.txt", document_text(i)).string()}});
    }
    return processor_seconds() - before;
  }

  double peak_megabytes() const { return driver_.megabytes("VmHWM"); }

 private:
  // The order of the members matters: the vault's path and the driver's bundle are built from the
  // folder, and in destruction the driver goes before the folder it works in.
  test::TempFolder folder_;
  json::Object vault_{{"path", (folder_ / "bench.vault").string()}, {"passphrase", test::kPassphrase}};
  test::Driver driver_{test::bundle_with_stub_service(folder_ / "bundle")};
  std::string id_;
};

void measure_reading(Workspace& workspace, benchmark::UserCounters& figures) {
  workspace.write_files(kDocuments);
  const auto starts = workspace.check_folder();
  // at() throws if fewer than 2,001 times came in, which also covers the plain indexing below.
  figures["read_cpu_s"] = starts.at(kDocuments) - starts[0];
  figures["embed_cpu_s"] = workspace.processor_seconds() - starts[kDocuments];
  // Shows whether reading slows down as the workspace fills: if the first hundred files took 5 s
  // and the last hundred 6 s, the figure is 1.2.
  figures["last_100_times_first"] =
      (starts[kDocuments] - starts[kDocuments - 100]) / (starts[100] - starts[0]);
  // Measured as a whole from this side, unlike the processor times above. The times that
  // check_folder() returns are not used.
  figures["unchanged_check_s"] = bench::seconds_of([&] { workspace.check_folder(); });
  figures["passages"] = json::decode<double>(workspace.ask("search_status")["indexed"]);
  figures["entries"] = workspace.ask("dict_list", {{"with_usage", false}}).items().size();
}

// The same passages in a plain full-text index of their own, ranked by its BM25: the anchor of a search.
std::vector<double> plain_index_seconds(const fs::path& files, const std::vector<std::string>& queries) {
  // Declared before the connection, so the database is closed before its folder is removed.
  const test::TempFolder folder;
  db::Connection conn(folder / "plain.db");
  conn.execute(
      "CREATE VIRTUAL TABLE passage USING fts5(body, tokenize = 'porter unicode61 remove_diacritics 2')");
  conn.transaction([&] {
    for (const auto& file : fs::directory_iterator(files)) {
      const Bytes content = files::read(file.path());
      for (const std::string_view body : text::split(chars_of(content), "\n\n")) {
        // The text ends with a separator, so the last piece of each file is empty.
        if (!body.empty()) conn.execute("INSERT INTO passage VALUES (?)", body);
      }
    }
  });
  std::vector<double> seconds;
  for (const std::string& query : queries) {
    // Each term is quoted so that FTS5 takes it as text and not as an operator: quarry and lane
    // become "quarry" OR "lane". A passage with any one of them matches.
    const std::string any = text::join(
        lists::map(db::chunk::query_terms(query), [](const std::string& term) { return "\"" + term + "\""; }),
        " OR ");
    seconds.push_back(bench::seconds_of([&] {
      conn.query("SELECT rowid FROM passage WHERE passage MATCH ?1 ORDER BY bm25(passage) LIMIT 20", any)
          .all<int64_t>();
    }));
  }
  return seconds;
}

void measure_finding(Workspace& workspace, benchmark::UserCounters& figures) {
  std::vector<std::string> queries;
  // Queries of one to four words, twenty-five of each length.
  for (size_t i = 0; i < 100; ++i) queries.push_back(prose.words(1 + i % 4));
  // Locking and opening again makes the first query below the first since the vault was opened.
  workspace.lock();
  workspace.open();
  std::vector<double> seconds;
  for (const std::string& query : queries)
    seconds.push_back(workspace.seconds_of("document_find", {{"query", query}}));
  // Must be read before the sort further down, while the times are still in the order of the
  // queries.
  figures["find_first_after_open_ms"] = 1000 * seconds.front();
  figures["find_p95_ms"] = 1000 * bench::p95(seconds);
  figures["find_p95_times_plain_bm25"] =
      bench::p95(seconds) / bench::p95(plain_index_seconds(workspace.files(), queries));
  std::ranges::sort(seconds);
  // The lower of the two middle values of a hundred.
  figures["find_median_ms"] = 1000 * seconds[49];
}

// A long question, as when a page of a letter is pasted in.
std::string long_question() {
  std::string question = "What does the agreement say about";
  while (question.size() < 5000) question += " " + prose.word();
  return question + "?";
}

// The middle of a few tries.
double preview_milliseconds(Workspace& workspace, std::string_view workspace_id,
                            const std::string& question) {
  const json::Value conversation = workspace.ask_in(workspace_id, "conversation_create")["id"];
  // An odd number, so the sorted tries have a true middle, the fourth of seven, which a single
  // slow try does not shift.
  std::array<double, 7> tries;
  std::ranges::generate(tries, [&] {
    return 1000 * bench::seconds_of([&] {
             workspace.ask_in(workspace_id, "chat_preview",
                              {{"conversation_id", conversation}, {"text", question}});
           });
  });
  std::ranges::sort(tries);
  return tries[tries.size() / 2];
}

void measure_previewing(Workspace& workspace, benchmark::UserCounters& figures) {
  // One question serves all three previews, so the ratios compare the surroundings and not the
  // texts.
  const std::string question = long_question();
  const double full = preview_milliseconds(workspace, workspace.id(), question);
  figures["preview_5KB_ms"] = full;
  // Shares the vault and the driver with the full workspace, so the first ratio shows the weight
  // of a workspace's own content. The second, against a vault with nothing in it, shows what the
  // rest of the vault adds.
  const std::string empty = workspace.add_workspace("Empty");
  const double in_empty = preview_milliseconds(workspace, empty, question);
  figures["preview_5KB_times_empty_workspace"] = full / in_empty;
  Workspace alone;
  figures["empty_preview_times_empty_vault"] = in_empty / preview_milliseconds(alone, alone.id(), question);
}

void measure_changing(Workspace& workspace, benchmark::UserCounters& figures) {
  const json::Object document{{"id", workspace.ask("document_list")[kDocuments / 2]["id"]}};
  figures["dict_list_s"] = workspace.seconds_of("dict_list");
  // Has to come before the deletion, while the document still exists.
  figures["delete_impact_s"] = workspace.seconds_of("document_delete_impact", document);
  figures["delete_s"] = workspace.seconds_of("document_delete", document);
  // Numbers from 2,000 up bring parties that the full workspace has not met, as 0 to 99 do for the
  // empty one. Both sides are processor times of their own drivers.
  figures["add_times_empty"] = workspace.cost_of_adding(kDocuments, 100) / Workspace().cost_of_adding(0, 100);
}

void large_workspace(benchmark::State& state) {
  for (auto _ : state) {
    Workspace workspace;
    // Comes first because it writes the files and fills the workspace that the later measures
    // search, preview and change.
    measure_reading(workspace, state.counters);
    measure_finding(workspace, state.counters);
    measure_previewing(workspace, state.counters);
    measure_changing(workspace, state.counters);
    state.counters["peak_MB"] = workspace.peak_megabytes();
    state.counters["open_times_empty"] = workspace.seconds_to_open() / Workspace().seconds_to_open();
  }
}
// The work happens in the driver's process, so the processor time of this one would say little.
BENCHMARK(large_workspace)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}
}
