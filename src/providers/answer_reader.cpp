/*
 * Passes each parsed event to the decoder and keeps one ending for the whole answer, which is
 * Unfinished if no event named any.
 */
#include "providers/answer_reader.h"

#include "base/json.h"

namespace quelmor::providers {

Ending AnswerReader::finish() {
  decode(parser_.finish());
  if (!has_seen_event_) throw ProviderError(ProviderError::Kind::Other, "no answer in the response");
  return ending_.value_or(Ending::Unfinished);
}

void AnswerReader::decode(const std::vector<std::string>& payloads) {
  for (const std::string& payload : payloads) {
    // The marker is not JSON, so it must be matched before parsing; other unreadable payloads are
    // skipped and do not count as events.
    if (payload == "[DONE]") {
      note(Ending::Complete);
    } else if (const auto event = json::try_read<json::Value>(payload)) {
      note(decoder_(*event, yield_));
    }
  }
}

void AnswerReader::note(std::optional<Ending> ending) {
  has_seen_event_ = true;
  // The end marker also follows an answer that was cut off, filtered or refused.
  if (ending && (!ending_ || ending_ == Ending::Complete)) ending_ = ending;
}

}
