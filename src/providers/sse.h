// Cuts a stream of server-sent events into their payloads: the trimmed text of each "data:" line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelmor::providers {

class SseParser {
 public:
  // The payloads of the events that this chunk completes. A chunk may end anywhere, also inside a character.
  std::vector<std::string> push(std::string_view chunk);

  // Those of a last event that lacks its blank line.
  std::vector<std::string> finish() { return push("\n\n"); }

 private:
  void read_event(std::string_view bytes, std::vector<std::string>& payloads);

  std::string buffer_;  // an event that is not complete yet
  bool has_seen_data_ = false;
};

}
