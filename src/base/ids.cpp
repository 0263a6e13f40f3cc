#include "base/ids.h"

#include <ctime>
#include <mutex>

#include "base/secret.h"

namespace quelmor::ids {
namespace {

using std::chrono::floor;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The 12 bits after the version digit count the ids of one millisecond, and overflow into the next.
constexpr int kCounterBits = 12;

uint64_t next_tick() {
  static std::mutex mutex;
  static uint64_t last = 0;
  const uint64_t millis = floor<milliseconds>(Clock::system().wall().time_since_epoch()).count();
  std::scoped_lock lock(mutex);
  return last = std::max(last + 1, millis << kCounterBits);
}

}

std::string timestamp(WallTime time) {
  const auto second = floor<seconds>(time);
  const std::time_t since_epoch = second.time_since_epoch().count();
  std::tm utc{};
  gmtime_r(&since_epoch, &utc);
  char text[32];
  const size_t size = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.", &utc);
  const auto millis = floor<milliseconds>(time - second).count();
  return std::string(text, size) + std::to_string(1000 + millis).substr(1) + "Z";
}

std::string now() {
  return timestamp(Clock::system().wall());
}

std::string new_id() {
  const uint64_t tick = next_tick();
  const uint64_t high = (tick >> kCounterBits) << 16 | 0x7000 | (tick & 0xFFF);
  std::array<uint8_t, 16> bytes;
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(high >> (56 - 8 * i));
  fill_random(std::span(bytes).subspan(8));
  bytes[8] = 0x80 | (bytes[8] & 0x3F);

  std::string id = to_hex(bytes);
  for (size_t hyphen : {8, 13, 18, 23}) id.insert(hyphen, 1, '-');
  return id;
}

}
