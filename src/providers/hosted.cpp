/*
 * Sends each request to one of two adapters that share the relay's credential and region, chosen
 * by the model's name alone.
 */
#include "providers/hosted.h"

#include "base/text.h"

namespace quelmor::providers {
namespace {

std::string address_of_side(std::string_view base_url, std::string_view side) {
  return text::concat(trimmed_address(base_url), "/api/hosted/", side);
}

}

HostedAdapter::HostedAdapter(std::string_view base_url, const SecretString& credential)
    : anthropic_side_(credential, address_of_side(base_url, "anthropic"), kRelayRegion),
      openai_side_(ProviderKind::OpenAiCompatible, credential, address_of_side(base_url, "openai"),
                   kRelayRegion) {}

Ending HostedAdapter::stream(const Payload& payload, std::stop_token stop, const OnDelta& on_delta) const {
  // The payload must still carry the model it was rendered for: its body is already in one side's
  // format, and another name could choose the other side.
  return side_for(payload.model).stream(payload, std::move(stop), on_delta);
}

Payload HostedAdapter::render_payload(const ChatRequest& request) const {
  return side_for(request.model).render_payload(request);
}

const ProviderAdapter& HostedAdapter::side_for(std::string_view model) const {
  if (model.starts_with("claude")) return anthropic_side_;
  return openai_side_;
}

}
