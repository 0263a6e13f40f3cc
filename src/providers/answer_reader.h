// Turns the bytes of a streamed answer into its items, and tells how it ended.
#pragma once

#include "providers/adapter.h"
#include "providers/sse.h"

namespace quelmor::providers {

// Yields the items of one event of a wire format, and returns the ending if the event names one. Throws
// ProviderError for an event that reports a failure or a refusal.
using Decoder = std::optional<Ending> (*)(const json::Value& event, const OnDelta& yield);

class AnswerReader {
 public:
  AnswerReader(Decoder decoder, OnDelta yield) : decoder_(decoder), yield_(std::move(yield)) {}

  void push(std::string_view chunk) { decode(parser_.push(chunk)); }

  // At the end of the body. Throws Other when that held no event at all.
  Ending finish();

 private:
  void decode(const std::vector<std::string>& payloads);
  void note(std::optional<Ending> ending);

  Decoder decoder_;
  OnDelta yield_;
  SseParser parser_;
  bool has_seen_event_ = false;
  std::optional<Ending> ending_;
};

}
