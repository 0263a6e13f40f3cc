// What the adapters of the three wire formats share: the HTTP exchange, and reading a provider's JSON.
#pragma once

#include "platform/http.h"
#include "providers/answer_reader.h"

namespace quelmor::providers {

class WireAdapter;

// What sets one wire format apart from the others.
struct WireFormat {
  std::vector<http::Header> (*headers)(std::string_view api_key);
  // After the base address.
  std::string (*stream_path)(std::string_view model);
  std::string_view models_path;
  // The members may come in any order.
  json::Object (*body)(const WireAdapter& adapter, const ChatRequest& request);
  std::vector<ModelInfo> (*models_in)(const json::Value& list);
  Decoder decoder;
};

// The HTTP exchange, the same in every format.
class WireAdapter : public ProviderAdapter {
 public:
  ProviderKind kind() const final { return kind_; }
  Region region() const final { return region_; }
  std::vector<ModelInfo> list_models(std::chrono::milliseconds within = {}) const final;
  Ending stream(const Payload& payload, std::stop_token stop, const OnDelta& on_delta) const final;
  Payload render_payload(const ChatRequest& request) const final;

 protected:
  // `format` lives as long as the program. `default_base` stands in for a `base_url` that is absent or
  // blank; without either, throws BadRequest.
  WireAdapter(const WireFormat& format, ProviderKind kind, SecretString api_key,
              const std::optional<std::string>& base_url, std::string_view default_base, Region region);

 private:
  http::Request request_to(std::string_view path) const;

  const WireFormat& format_;
  ProviderKind kind_;
  SecretString api_key_;
  std::string base_;
  Region region_;
};

// Without blanks around it or slashes at its end.
std::string_view trimmed_address(std::string_view address);

// Adds "temperature" when the request has one.
void add_temperature(json::Object& body, const ChatRequest& request);

// In a provider's JSON, a member of the wrong type counts as absent.
std::optional<uint32_t> count_in(const json::Value& value);
std::string text_or(const json::Value& value, std::string_view otherwise);

// Yields the two counts unless both are 0 or absent.
void yield_usage(const json::Value& input, const json::Value& output, const OnDelta& yield);

// The models of a list's "data" array; `limit_key` names the member with the input token limit.
std::vector<ModelInfo> models_in_data(const json::Value& list, std::string_view limit_key);

std::vector<ModelInfo> sorted_by_id(std::vector<ModelInfo> models);

}
