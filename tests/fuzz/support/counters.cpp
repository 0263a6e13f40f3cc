// What g++'s coverage marks call. libFuzzer no longer reads the places that -fsanitize-coverage=trace-pc
// reports, so each place bumps one of its extra counters instead; the comparisons go to libFuzzer itself.
#include <cstddef>
#include <cstdint>

namespace {

constexpr size_t kCounters = size_t{1} << 18;

// libFuzzer finds this section by its name.
[[gnu::section("__libfuzzer_extra_counters"), gnu::used]] uint8_t counters[kCounters];

}

extern "C" {

[[gnu::no_sanitize("address", "undefined")]] void __sanitizer_cov_trace_pc() {
  const auto place = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  ++counters[(place ^ (place >> 18)) % kCounters];
}

// g++ reports these as well, which libFuzzer leaves alone.
void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}
}
