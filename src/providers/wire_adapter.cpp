/*
 * Talks to a provider over HTTP, taking paths, headers, body and decoder from the wire format's
 * table. `render_payload` fixes the text of a request, and `stream` later sends that text as it
 * stands and feeds the answer chunk by chunk to a reader, whose `finish` gives the ending. HTTP
 * errors leave both exchanges as provider errors. The free functions help the formats to build a
 * body and to read JSON that may lack members.
 */
#include "providers/wire_adapter.h"

#include "base/json.h"
#include "base/text.h"

namespace quelmor::providers {
namespace {

using enum ProviderError::Kind;

constexpr std::chrono::seconds kConnectTimeout{20};

// Sorts members by name at every depth, so that a body's text does not depend on the order in
// which a format added them. The items of an array keep their order, which has a meaning in JSON.
void sort_keys(json::Value& value) {
  if (auto* items = value.get_if<json::Array>()) std::ranges::for_each(*items, sort_keys);
  if (auto* members = value.get_if<json::Object>()) {
    std::ranges::stable_sort(*members, {}, &json::Object::value_type::first);
    for (auto& [key, member] : *members) sort_keys(member);
  }
}

bool is_success(const http::Response& response) {
  return response.status() / 100 == 2;
}

std::optional<uint64_t> retry_after(const http::Response& response) {
  const std::string seconds = response.header("retry-after").value_or("");
  // `starts_with` counts as 0 or 1 here: "+30" loses its sign, and "30" is left whole.
  return text::to_number<uint64_t>(seconds.substr(seconds.starts_with('+')));
}

}

WireAdapter::WireAdapter(const WireFormat& format, ProviderKind kind, SecretString api_key,
                         const std::optional<std::string>& base_url, std::string_view default_base,
                         Region region)
    : format_(format),
      kind_(kind),
      api_key_(std::move(api_key)),
      base_(base_url && !text::is_blank(*base_url) ? trimmed_address(*base_url) : default_base),
      region_(std::move(region)) {
  // An address of slashes alone is not blank, so the default does not step in; trimming leaves
  // nothing of it, and it ends here.
  if (base_.empty()) throw ProviderError(BadRequest, "this provider needs a base URL");
}

std::vector<ModelInfo> WireAdapter::list_models(std::chrono::milliseconds within) const try {
  http::Request request = request_to(format_.models_path);
  request.total_timeout = within;
  auto response = http::send(request);
  if (!is_success(response)) throw status_error(response.status());
  const auto list = json::try_read<json::Value>(response.read_all());
  if (!list) throw ProviderError(Other, "the list of models is not readable");
  return format_.models_in(*list);
} catch (const http::Error& error) {
  throw ProviderError(Network, error.what());
}

Ending WireAdapter::stream(const Payload& payload, std::stop_token stop, const OnDelta& on_delta) const try {
  http::Request request = request_to(format_.stream_path(payload.model));
  request.headers.emplace_back("content-type", "application/json");
  request.body = payload.body;
  auto response = http::send(request, stop);
  if (!is_success(response)) throw status_error(response.status(), retry_after(response));

  AnswerReader reader(format_.decoder, on_delta);
  while (const auto chunk = response.next_chunk()) reader.push(*chunk);
  return reader.finish();
} catch (const http::Error& error) {
  // A requested stop can surface as an HTTP error too, and only the token tells it from a broken
  // connection.
  throw stop.stop_requested() ? ProviderError(Cancelled) : ProviderError(Network, error.what());
} catch (const ProviderError& error) {
  // Some keys are short and plain enough to pass for an error type that may be shown.
  if (error.kind != Other || !text::contains(error.detail, api_key_.expose(SecretAccess::granted()))) throw;
  throw ProviderError(Other, "no details");
}

Payload WireAdapter::render_payload(const ChatRequest& request) const {
  json::Value members = format_.body(*this, request);
  sort_keys(members);
  // `stream` sends this very text, so what is rendered here is what the provider gets.
  return {request.model, json::dump(members)};
}

http::Request WireAdapter::request_to(std::string_view path) const {
  // Given no scheme, libcurl would guess one and send the key in the clear.
  const std::string address = text::ascii_lower(base_);
  // The lowered copy serves this check alone; the request uses the address in its own case.
  if (!address.starts_with("https://") && !address.starts_with("http://")) {
    throw ProviderError(Network, "the base URL is neither http nor https");
  }
  return {.url = text::concat(base_, path),
          .headers = format_.headers(api_key_.expose(SecretAccess::granted())),
          .connect_timeout = kConnectTimeout};
}

std::string_view trimmed_address(std::string_view address) {
  // Blanks go first, or one at the end would shield the slashes: "host/v1/ " becomes "host/v1".
  return text::trim_end(text::trim(address), [](char32_t c) { return c == '/'; });
}

void add_temperature(json::Object& body, const ChatRequest& request) {
  if (request.temperature) body.emplace_back("temperature", double{*request.temperature});
}

std::optional<uint32_t> count_in(const json::Value& value) {
  const auto* number = value.get_if<int64_t>();
  if (!number || *number < 0) return std::nullopt;
  // The smaller is taken in 64 bits, before narrowing: 5000000000 becomes 4294967295 instead of
  // wrapping round to 705032704.
  return std::min<int64_t>(*number, UINT32_MAX);
}

std::string text_or(const json::Value& value, std::string_view otherwise) {
  return std::string(value.get_if<std::string>() ? value.text() : otherwise);
}

void yield_usage(const json::Value& input, const json::Value& output, const OnDelta& yield) {
  const TokenUsage usage{count_in(input).value_or(0), count_in(output).value_or(0)};
  if (usage.input_tokens || usage.output_tokens) yield(usage);
}

std::vector<ModelInfo> models_in_data(const json::Value& list, std::string_view limit_key) {
  std::vector<ModelInfo> models;
  for (const json::Value& model : list["data"].items()) {
    // An entry without a text id is skipped. A missing name falls back to the id, and a missing
    // limit becomes 0.
    if (const auto* id = model["id"].get_if<std::string>()) {
      models.push_back({*id, text_or(model["display_name"], *id), count_in(model[limit_key]).value_or(0)});
    }
  }
  return models;
}

std::vector<ModelInfo> sorted_by_id(std::vector<ModelInfo> models) {
  std::ranges::stable_sort(models, {}, &ModelInfo::id);
  return models;
}

}
