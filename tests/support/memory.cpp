/*
 * Walks the address ranges in a process's maps file and searches the readable and writable ones
 * through its mem file, block by block. The wanted text stays masked throughout, so that the
 * search does not find its own argument.
 */
#include "support/memory.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/text.h"

namespace quelmor::test {
namespace {

constexpr char kMask = 0x5a;
constexpr uint64_t kBlock = 1 << 20;

}

std::string masked(std::string_view text) {
  std::string changed(text);
  // The same XOR undoes itself: 'A' is 0x41 and is kept as 0x1b, which the mask turns back into
  // 0x41.
  for (char& c : changed) c ^= kMask;
  return changed;
}

std::optional<bool> memory_holds(const std::string& masked_text, std::optional<pid_t> process) {
  const std::string folder = process ? text::concat("/proc/", *process) : "/proc/self";
  std::ifstream maps(folder + "/maps");
  std::ifstream memory(folder + "/mem", std::ios::binary);
  if (!maps || !memory) return std::nullopt;
  std::string block;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range, rights;
    fields >> range >> rights;
    if (!rights.starts_with("rw")) continue;
    const uint64_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    const uint64_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    for (uint64_t at = start; at < end; at += kBlock) {
      // Each block runs on into the next by the length of the text, so that a text lying across a
      // 1 MiB border is still found whole.
      block.resize(std::min<uint64_t>(end - at, kBlock + masked_text.size()));
      // After a failed read the stream stays in an error state, in which seekg does nothing.
      memory.clear();
      memory.seekg(static_cast<std::streamoff>(at));
      if (!memory.read(block.data(), static_cast<std::streamsize>(block.size()))) continue;
      // Unmasked as it is compared: a buffer unmasked in place would hold the text itself.
      const auto unmasked_equal = [](char held, char wanted) { return (held ^ kMask) == wanted; };
      if (std::ranges::search(block, masked_text, unmasked_equal)) return true;
    }
  }
  return false;
}

}
