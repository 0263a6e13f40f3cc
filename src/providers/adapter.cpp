/*
 * Picks the adapter class for a provider record's kind; the hosted relay takes its credential from
 * the environment instead of the key passed in.
 */
#include "providers/adapter.h"

#include "base/files.h"
#include "providers/google.h"
#include "providers/hosted.h"

namespace quelmor::providers {
namespace {

std::unique_ptr<ProviderAdapter> relay_adapter(const ProviderRecord& provider) {
  // An address in the record wins over the variable, which serves only when the record has none.
  const std::string address = provider.base_url.value_or(files::environment("TW_RELAY_URL").value_or(""));
  const SecretString credential(files::environment("TW_RELAY_CREDENTIAL").value_or(""));
  if (address.empty() || credential.empty()) {
    throw ProviderError(ProviderError::Kind::BadRequest, "the hosted service is not set up");
  }
  return std::make_unique<HostedAdapter>(address, credential);
}

}

std::unique_ptr<ProviderAdapter> adapter_for(const ProviderRecord& provider, SecretString api_key) {
  switch (provider.kind) {
    using enum ProviderKind;
    case Anthropic:
      return std::make_unique<AnthropicAdapter>(std::move(api_key), provider.base_url, provider.region);
    case Google:
      return std::make_unique<GoogleAdapter>(std::move(api_key), provider.base_url, provider.region);
    // The three kinds share one class, which uses the kind to choose the default address and the
    // name of the token limit field.
    case OpenAi:
    case Mistral:
    case OpenAiCompatible:
      return std::make_unique<OpenAiAdapter>(provider.kind, std::move(api_key), provider.base_url,
                                             provider.region);
    case Quelmor: return relay_adapter(provider);
    case Ollama: break;
  }
  throw AppError("provider.unsupported", "Local models are not wired up yet.");
}

}
