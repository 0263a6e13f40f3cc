// The chat-completions protocol of OpenAI, which Mistral and many other servers speak too.
#pragma once

#include "providers/wire_adapter.h"

namespace quelmor::providers {

class OpenAiAdapter : public WireAdapter {
 public:
  // The kind "openai_compatible" has no default address.
  OpenAiAdapter(ProviderKind kind, SecretString api_key, const std::optional<std::string>& base_url,
                Region region);
};

namespace openai {

// The format's Decoder.
std::optional<Ending> delta_from_event(const json::Value& event, const OnDelta& yield);

}
}
