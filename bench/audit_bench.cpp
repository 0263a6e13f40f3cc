// The audit log at 10,000 entries of 20 KB.
#include "audit/audit.h"
#include "measure.h"
#include "platform/crypto.h"
#include "support/driver.h"
#include "support/test_vault.h"

namespace quelmor {
namespace {

// Times appending to and verifying a large audit log, and measures the memory that listing and
// verifying it take through a test driver. One vault, filled on first use and kept for the whole
// run, serves each benchmark here. Appending adds to that same vault, so a later benchmark may
// read more than kEntries rows.
constexpr int kEntries = 10'000;
constexpr size_t kPayloadSize = 20'000;

void append(test::TestVault& log) {
  // Built once, so later appends don't pay for it. The raw string keeps its backslashes: \n\n adds
  // four characters, not two line breaks. The last sentence is kept whole, so the size can pass
  // kPayloadSize a little.
  static const std::string payload = [] {
    std::string body;
    while (body.size() < kPayloadSize) {
      body += R"([ORG_1] shall pay [PERSON_2] within thirty days of each invoice (the \"Due Date\").\n\n)";
    }
    return body;
  }();
  audit::write(log.conn, {.workspace_id = log.workspace_id,
                          .model = "model",
                          .payload_sent = payload,
                          .replaced = {{{"ORG", 230}, {"PERSON", 230}}, {"ORG_1", "PERSON_2"}}});
}

test::TestVault& full_log() {
  static test::TestVault log;
  // The static makes the fill run once, and the single transaction spares a commit for each entry.
  [[maybe_unused]] static const bool filled = log.conn.transaction([] {
    for (int i = 0; i < kEntries; ++i) append(log);
    return true;
  });
  return log;
}

void audit_append(benchmark::State& state) {
  test::TestVault& full = full_log();
  test::TestVault empty;
  bench::compare(
      state, [&] { append(full); }, "empty_log", [&] { append(empty); });
}
BENCHMARK(audit_append)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

void audit_verify(benchmark::State& state) {
  test::TestVault& log = full_log();
  const auto read_and_hash = [&] {
    for (auto rows = log.conn.query("SELECT payload_sent, entry_hash FROM audit ORDER BY id"); rows.next();) {
      crypto::sha256_hex(bytes_of(rows.column<std::string_view>(0)));
    }
  };
  bench::compare(
      state, [&] { audit::verify(log.conn, log.workspace_id); }, "bare_read_and_hash", read_and_hash);
}
BENCHMARK(audit_verify)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void memory_of(benchmark::State& state, const char* command) {
  const test::TestVault& log = full_log();
  test::Driver driver;
  driver.call("vault_open", {{"path", log.vault.folder().string()}, {"passphrase", test::kPassphrase}});
  // Read once the vault is open, so what opening leaves resident is not counted as added. VmHWM
  // below is a peak, which still shows memory that the command has freed.
  const double before = driver.megabytes("VmRSS");
  for (auto _ : state) driver.call(command, {{"workspace_id", log.workspace_id}});
  state.counters["added_MB"] = driver.megabytes("VmHWM") - before;
}
BENCHMARK_CAPTURE(memory_of, audit_list, "audit_list")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(memory_of, audit_verify, "audit_verify")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}
}
