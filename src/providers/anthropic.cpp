/*
 * Supplies the wire format that the shared adapter works from: headers, paths, request body, model
 * list and event decoder. Each streamed event is decoded on its own, with no state kept between
 * events, so text, tool calls, usage and the ending are picked out by the event's type. Reported
 * errors and refusals leave as exceptions.
 */
#include "providers/anthropic.h"

#include "base/json.h"

namespace quelmor::providers {
namespace {

constexpr std::string_view kDefaultBase = "https://api.anthropic.com";

void yield_block_start(const json::Value& block, const OnDelta& yield) {
  if (block["type"].text() != "tool_use") return;
  yield(ToolCall{.id = text_or(block["id"], ""), .name = text_or(block["name"], "")});
}

void yield_block_delta(const json::Value& event, const OnDelta& yield) {
  const json::Value& delta = event["delta"];
  const std::string_view type = delta["type"].text();
  if (const auto* text = delta["text"].get_if<std::string>(); text && type == "text_delta")
    yield(Text{*text});
  // The arguments come in fragments that need not be valid JSON alone, so each is handed over as
  // raw text and not parsed.
  if (const auto* part = delta["partial_json"].get_if<std::string>(); part && type == "input_json_delta") {
    yield(ToolCall{.id = json::dump(event["index"]), .arguments = *part});
  }
}

// An event reports usage only when it has the count that it is about.
void yield_usage_with(std::string_view count, const json::Value& usage, const OnDelta& yield) {
  if (count_in(usage[count])) yield_usage(usage["input_tokens"], usage["output_tokens"], yield);
}

std::optional<Ending> ending_for(std::string_view stop_reason) {
  if (stop_reason.empty()) return std::nullopt;
  // A refusal is an exception here, not an ending, so it reaches the caller as Refused by way of
  // stream_error.
  if (stop_reason == "refusal") throw stream_error(stop_reason);
  // Both limits give CutOff. Any other reason, such as "end_turn", "tool_use" or one not known
  // here, counts as Complete.
  const bool is_at_limit = stop_reason == "max_tokens" || stop_reason == "model_context_window_exceeded";
  return is_at_limit ? Ending::CutOff : Ending::Complete;
}

}

std::optional<Ending> anthropic::delta_from_event(const json::Value& event, const OnDelta& yield) {
  const std::string_view type = event["type"].text();
  if (type == "error") throw stream_error(text_or(event["error"]["type"], "stream_error"));
  if (type == "message_start") yield_usage_with("input_tokens", event["message"]["usage"], yield);
  if (type == "content_block_start") yield_block_start(event["content_block"], yield);
  if (type == "content_block_delta") yield_block_delta(event, yield);
  if (type == "message_delta") {
    // The reason is judged first, so a refusal throws before the event's usage is handed over.
    const auto ending = ending_for(event["delta"]["stop_reason"].text());
    yield_usage_with("output_tokens", event["usage"], yield);
    return ending;
  }
  // This Complete follows the ending of message_delta; AnswerReader does not let it replace a
  // CutOff noted there.
  return type == "message_stop" ? std::optional(Ending::Complete) : std::nullopt;
}

namespace {

json::Object body(const WireAdapter& adapter, const ChatRequest& request) {
  json::Object body{{"model", request.model},
                    {"system", request.system},
                    {"messages", json::encode(request.messages)},
                    {"max_tokens", request.max_tokens},
                    {"stream", true}};
  // The field is left out for every other region, the relay's "eu" among them.
  if (adapter.region() == "us" || adapter.region() == "global")
    body.emplace_back("inference_geo", adapter.region());
  if (!request.tools.empty()) body.emplace_back("tools", json::encode(request.tools));
  add_temperature(body, request);
  return body;
}

std::vector<http::Header> headers(std::string_view api_key) {
  return {{"x-api-key", api_key}, {"anthropic-version", "2023-06-01"}};
}

// The model travels in the body, so the path is the same for all models.
std::string stream_path(std::string_view) {
  return "/v1/messages";
}

std::vector<ModelInfo> models_in(const json::Value& list) {
  return models_in_data(list, "max_input_tokens");
}

constexpr WireFormat kFormat{.headers = headers,
                             .stream_path = stream_path,
                             .models_path = "/v1/models",
                             .body = body,
                             .models_in = models_in,
                             .decoder = anthropic::delta_from_event};

}

AnthropicAdapter::AnthropicAdapter(SecretString api_key, const std::optional<std::string>& base_url,
                                   Region region)
    : WireAdapter(kFormat, ProviderKind::Anthropic, std::move(api_key), base_url, kDefaultBase,
                  std::move(region)) {}
}
