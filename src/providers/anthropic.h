// The Anthropic Messages API.
#pragma once

#include "providers/wire_adapter.h"

namespace quelmor::providers {

// Binds WireAdapter to this format through its constructor and adds no members; the decoder is a
// free function that needs no adapter.
class AnthropicAdapter : public WireAdapter {
 public:
  AnthropicAdapter(SecretString api_key, const std::optional<std::string>& base_url, Region region);
};

namespace anthropic {

// The format's Decoder.
std::optional<Ending> delta_from_event(const json::Value& event, const OnDelta& yield);

}
}
