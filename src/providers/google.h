// The Google Gemini API.
#pragma once

#include "providers/wire_adapter.h"

namespace quelmor::providers {

// Binds WireAdapter to the Gemini format through its constructor and adds no members; the decoder
// below keeps nothing between events.
class GoogleAdapter : public WireAdapter {
 public:
  GoogleAdapter(SecretString api_key, const std::optional<std::string>& base_url, Region region);
};

namespace google {

// The format's Decoder.
std::optional<Ending> deltas_from_event(const json::Value& event, const OnDelta& yield);

}
}
