// What a running core costs before it has work, and what opening a vault adds to its key derivation.
#include <sodium.h>

#include "measure.h"
#include "support/driver.h"
#include "support/test_vault.h"

namespace quelmor {
namespace {

// Each iteration builds its own driver and drops it at the end, so starting and stopping are both
// timed. The counter is overwritten each time and keeps the last iteration's reading.
void idle_driver(benchmark::State& state) {
  for (auto _ : state) {
    test::Driver driver;
    driver.call("vault_status");
    state.counters["resident_MB"] = driver.megabytes("VmRSS");
  }
}
BENCHMARK(idle_driver)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void bare_derivation() {
  Key key;
  const auto written = key.expose_for_writing();
  const crypto::Salt salt{};
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure. libsodium takes its memory limit in bytes, hence the factor: a cost of 65536 becomes
  // 64 MiB.
  if (sodium_init() < 0 ||
      crypto_pwhash(written.data(), written.size(), test::kPassphrase.data(), test::kPassphrase.size(),
                    salt.data(), vault::kDefaultCosts.t_cost, size_t{vault::kDefaultCosts.m_cost} * 1024,
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("the derivation failed");
  }
}

void vault_open(benchmark::State& state) {
  // Declared before the driver, so the folder outlives it. The vault is created once, and the
  // lambda then opens that same vault.
  const test::TempFolder folder;
  const json::Object args{{"path", (folder / "bench.vault").string()}, {"passphrase", test::kPassphrase}};
  test::Driver driver;
  driver.call("vault_create", args);
  bench::compare(
      state, [&] { driver.call("vault_open", args); }, "bare_derivation", bare_derivation);
}
BENCHMARK(vault_open)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

}
}
