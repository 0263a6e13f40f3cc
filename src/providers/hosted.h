// The hosted relay. It speaks the Anthropic format for models named "claude…", else the OpenAI-style one.
#pragma once

#include "providers/anthropic.h"
#include "providers/openai.h"

namespace quelmor::providers {

// Holds one adapter for each format and passes requests on to one of them. Rendering and streaming
// both choose by the model's name, so a payload goes back to the side that rendered it. The model
// list is asked for through the Anthropic side alone.
class HostedAdapter : public ProviderAdapter {
 public:
  HostedAdapter(std::string_view base_url, const SecretString& credential);

  ProviderKind kind() const override { return ProviderKind::Quelmor; }
  Region region() const override { return kRelayRegion; }
  std::vector<ModelInfo> list_models(std::chrono::milliseconds within = {}) const override {
    return anthropic_side_.list_models(within);
  }
  Ending stream(const Payload& payload, std::stop_token stop, const OnDelta& on_delta) const override;
  Payload render_payload(const ChatRequest& request) const override;

 private:
  const ProviderAdapter& side_for(std::string_view model) const;

  AnthropicAdapter anthropic_side_;
  OpenAiAdapter openai_side_;
};

}
