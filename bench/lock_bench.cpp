// How long the heaviest commands keep everything else waiting, `vault_lock` included, worked through the
// driver. A probe that takes the vault's lock asks every few milliseconds while the command runs; its
// slowest reply is the longest that a lock, the auto-lock or any other command waited.
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "base/json.h"
#include "base/text.h"
#include "db/setting.h"
#include "dict/hostile_texts.h"
#include "measure.h"
#include "support/driver.h"
#include "support/stub_service.h"
#include "support/test_vault.h"

namespace quelmor {
namespace {

using namespace std::chrono_literals;

constexpr size_t kPassageBytes = 900;
constexpr auto kProbeEvery = 20ms;
constexpr size_t kFillerRowBytes = 1 << 20;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string document_text(size_t passages) {
  std::mt19937 random(passages);
  std::uniform_int_distribution<size_t> rank(0, 30'000);
  std::string content;
  content.reserve(passages * (kPassageBytes + 40));
  for (size_t i = 0; i < passages; ++i) {
    std::string passage = text::concat("Clause ", i, ": it is agreed that");
    while (passage.size() < kPassageBytes) passage += " " + text::lower(dict::made_up_word(rank(random)));
    content += passage + ".\n\n";
  }
  return content;
}

struct Run {
  json::Value reply;        // the command's "ok" or "error"
  double seconds = 0;       // until it replied
  double longest_wait = 0;  // of the probe
};

class Bench {
 public:
  Bench() {
    driver_.call("vault_create", vault_);
    workspace_id_ = driver_.call("workspace_list")[0]["id"].text();
  }

  json::Value call(std::string_view command, json::Object args = {}) { return driver_.call(command, args); }

  json::Object in_workspace(json::Object args) {
    args.emplace_back("workspace_id", workspace_id_);
    return args;
  }

  fs::path write_document(size_t passages) {
    return test::write_file(folder_ / text::concat("document-", passages, ".txt"), document_text(passages));
  }

  std::string add(const fs::path& file) {
    return std::string(call("document_add", in_workspace({{"path", file.string()}}))["id"].text());
  }

  // Runs the command while the probe asks; with `lock_after`, a `vault_lock` goes instead of the probe
  // once that time has passed, and its reply time is the wait.
  Run run(std::string_view command, const json::Object& args,
          std::optional<std::chrono::milliseconds> lock_after = std::nullopt) {
    forget_peak_memory();
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const int id = driver_.start(command, args);
    const auto seen = [&](const json::Value& line) {
      if (line["id"] != id) return false;
      run.seconds = seconds_since(start);
      run.reply = line.find("ok") ? line["ok"] : line["error"];
      return true;
    };
    for (bool locking = false; !locking && run.seconds == 0;) {
      std::this_thread::sleep_for(kProbeEvery);
      locking = lock_after && std::chrono::steady_clock::now() - start > *lock_after;
      const int probe = driver_.start(locking ? "vault_lock" : "vault_status");
      const auto asked = std::chrono::steady_clock::now();
      driver_.read_until([&](const json::Value& line) { return !seen(line) && line["id"] == probe; });
      run.longest_wait = std::max(run.longest_wait, seconds_since(asked));
    }
    if (run.seconds == 0) driver_.read_until(seen);
    return run;
  }

  void open() { call("vault_open", vault_); }

  // Grows the vault by about that much, in rows of its own, while the driver has it locked.
  void fill(size_t megabytes) {
    call("vault_lock");
    vault::Vault vault = vault::open_as(vault_path_, SecretString(test::kPassphrase));
    const std::string row(kFillerRowBytes, 'x');
    vault.conn().transaction([&] {
      for (size_t i = 0; i < megabytes; ++i) db::setting::set(vault.conn(), text::concat("filler.", i), row);
    });
    vault.lock();
    open();
  }

  double peak_megabytes() const { return driver_.megabytes("VmHWM"); }

 private:
  void forget_peak_memory() { std::ofstream(text::concat("/proc/", driver_.pid(), "/clear_refs")) << 5; }

  test::TempFolder folder_;
  fs::path vault_path_ = folder_ / "bench.vault";
  json::Object vault_{{"path", vault_path_.string()}, {"passphrase", test::kPassphrase}};
  test::Driver driver_{test::bundle_with_stub_service(folder_ / "bundle")};
  std::string workspace_id_;
};

std::string outcome_of(const Run& run) {
  return std::string(run.reply.find("code") ? run.reply["code"].text() : "ok");
}

// How the delete's time grows with the document, and how long others wait meanwhile.
void delete_by_size(benchmark::State& state) {
  for (auto _ : state) {
    Bench bench;
    auto& figures = state.counters;
    for (const size_t passages : {4'400, 17'600, 56'000}) {
      const auto file = bench.write_document(passages);
      const Run stored = bench.run("document_add", bench.in_workspace({{"path", file.string()}}));
      const std::string id(stored.reply["id"].text());
      const Run deleted = bench.run("document_delete", bench.in_workspace({{"id", id}}));
      const std::string size = text::concat(passages / 100 / 10.0, "k");
      figures["delete_" + size + "_s"] = deleted.seconds;
      figures["delete_" + size + "_longest_wait_s"] = deleted.longest_wait;
    }
  }
}
BENCHMARK(delete_by_size)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Reading a large document again, and how long others wait meanwhile.
void reindex_large(benchmark::State& state) {
  for (auto _ : state) {
    Bench bench;
    const std::string id = bench.add(bench.write_document(56'000));
    const Run reindexed = bench.run("document_reindex", bench.in_workspace({{"id", id}}));
    state.counters["reindex_56k_s"] = reindexed.seconds;
    state.counters["reindex_56k_longest_wait_s"] = reindexed.longest_wait;
    std::cout << "document_reindex: " << outcome_of(reindexed) << "\n";
  }
}
BENCHMARK(reindex_large)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void heavy_commands(benchmark::State& state) {
  for (auto _ : state) {
    Bench bench;
    auto& figures = state.counters;

    const auto file = bench.write_document(56'000);
    const Run stored = bench.run("document_add", bench.in_workspace({{"path", file.string()}}));
    figures["store_50MiB_longest_wait_s"] = stored.longest_wait;
    figures["store_50MiB_s"] = stored.seconds;
    figures["store_50MiB_peak_MB"] = bench.peak_megabytes();
    bench.run("document_delete", bench.in_workspace({{"id", std::string(stored.reply["id"].text())}}));

    // A lock while a large document goes: the delete ends, or is finished at the next open.
    const std::string id = bench.add(bench.write_document(56'000));
    const Run locked = bench.run("document_delete", bench.in_workspace({{"id", id}}), 500ms);
    figures["lock_during_delete_56k_s"] = locked.longest_wait;
    figures["delete_56k_peak_MB"] = bench.peak_megabytes();
    std::cout << "document_delete under a lock: " << outcome_of(locked) << "\n";
    bench.open();

    // And one while storing the same.
    // Late in the command, when the passages are being stored.
    const auto storing = std::chrono::milliseconds(static_cast<int>(750 * figures["store_50MiB_s"]));
    const auto large = bench.in_workspace({{"path", bench.write_document(56'000).string()}});
    const Run store_locked = bench.run("document_add", large, storing);
    figures["lock_during_store_50MiB_s"] = store_locked.longest_wait;
    std::cout << "document_add under a lock: " << outcome_of(store_locked) << "\n";
    bench.open();

    bench.fill(1024);
    const std::string empty(
        bench.call("workspace_create", {{"name", "Empty"}, {"colour", "#336699"}})["id"].text());
    const Run removed = bench.run("workspace_delete", {{"id", empty}, {"confirm_name", "Empty"}});
    figures["workspace_delete_1GB_s"] = removed.seconds;
    figures["workspace_delete_1GB_longest_wait_s"] = removed.longest_wait;
    figures["workspace_delete_1GB_peak_MB"] = bench.peak_megabytes();
    std::cout << "workspace_delete in 1 GB: " << outcome_of(removed) << "\n";

    const std::string other(
        bench.call("workspace_create", {{"name", "Other"}, {"colour", "#336699"}})["id"].text());
    const Run lock_removing =
        bench.run("workspace_delete", {{"id", other}, {"confirm_name", "Other"}}, 300ms);
    figures["lock_during_workspace_delete_1GB_s"] = lock_removing.longest_wait;
  }
}
BENCHMARK(heavy_commands)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}
}
