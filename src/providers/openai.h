// The chat-completions protocol of OpenAI, which Mistral and many other servers speak too.
#pragma once

#include "providers/wire_adapter.h"

namespace quelmor::providers {

class OpenAiAdapter : public WireAdapter {
 public:
  // The kind "openai_compatible" has no default address.
  OpenAiAdapter(ProviderKind kind, SecretString api_key, const std::optional<std::string>& base_url,
                Region region);

 private:
  std::vector<http::Header> headers(std::string_view api_key) const override;
  std::string stream_path(std::string_view model) const override;
  std::string models_path() const override;
  json::Object body(const ChatRequest& request) const override;
  std::vector<ModelInfo> models_in(const json::Value& list) const override;
};

namespace openai {

// The format's Decoder.
std::optional<Ending> delta_from_event(const json::Value& event, const OnDelta& yield);

}
}
