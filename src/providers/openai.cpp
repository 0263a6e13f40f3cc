/*
 * Supplies the chat-completions format for several provider kinds; the kind decides the default
 * address and the name of the token limit field. The decoder follows only the answer with index 0,
 * but takes usage from any event. A refusal streams as ordinary text and is marked by the ending
 * Refused, unlike an error event, which throws.
 */
#include "providers/openai.h"

#include "base/json.h"

namespace quelmor::providers {
namespace {

std::string_view default_base(ProviderKind kind) {
  if (kind == ProviderKind::OpenAi) return "https://api.openai.com/v1";
  return kind == ProviderKind::Mistral ? "https://api.mistral.ai/v1" : "";
}

// A refusal comes in words of the model's own, in place of the content.
void yield_content(const json::Value& delta, const OnDelta& yield) {
  // An event yields one item of content at most: the answer's text goes before a refusal, and a
  // refusal before a tool call. An empty string counts as absent.
  if (!delta["content"].text().empty()) return yield(Text{std::string(delta["content"].text())});
  if (!delta["refusal"].text().empty()) return yield(Text{std::string(delta["refusal"].text())});
  if (const json::Value& call = delta["tool_calls"][0]; call.get_if<json::Object>()) {
    const json::Value& function = call["function"];
    yield(
        ToolCall{text_or(call["id"], ""), text_or(function["name"], ""), text_or(function["arguments"], "")});
  }
}

std::optional<Ending> ending_of(const json::Value& choice) {
  const std::string_view reason = choice["finish_reason"].text();
  // This comes before the finish reason because the pieces of a refusal arrive while that is still
  // null. A later "stop" gives Complete, which AnswerReader does not let replace Refused.
  if (!choice["delta"]["refusal"].text().empty()) return Ending::Refused;
  if (reason.empty()) return std::nullopt;
  if (reason == "content_filter") return Ending::Filtered;
  // These two are Mistral's.
  if (reason == "model_length") return Ending::CutOff;
  if (reason == "error") return Ending::Unfinished;
  return reason == "length" ? Ending::CutOff : Ending::Complete;
}

}

std::optional<Ending> openai::delta_from_event(const json::Value& event, const OnDelta& yield) {
  if (const json::Value& error = event["error"]; !error.is_null()) {
    // The code goes before the type. With a null code and the type "server_error", the type is
    // used and the error becomes Unavailable.
    throw stream_error(text_or(error["code"], text_or(error["type"], "stream_error")));
  }
  // Alternative answers arrive mixed, each as the only choice of its event.
  const json::Value& choice = event["choices"][0];
  // The event that reports usage at the end can have an empty list of choices. Its missing index
  // counts as 0, and it then gives no text and no ending, only the usage.
  const bool is_first_answer = count_in(choice["index"]).value_or(0) == 0;
  if (is_first_answer) yield_content(choice["delta"], yield);
  yield_usage(event["usage"]["prompt_tokens"], event["usage"]["completion_tokens"], yield);
  return is_first_answer ? ending_of(choice) : std::nullopt;
}

namespace {

json::Object body(const WireAdapter& adapter, const ChatRequest& request) {
  json::Array messages;
  if (!request.system.empty())
    messages.push_back(json::Object{{"role", "system"}, {"content", request.system}});
  for (const ChatMessage& message : request.messages) messages.push_back(json::encode(message));

  // OpenAI itself gets the limit as max_completion_tokens, the other kinds as the older
  // max_tokens. OpenAI streams token counts only when include_usage asks for them.
  json::Object body{
      {"model", request.model},
      {"messages", std::move(messages)},
      {adapter.kind() == ProviderKind::OpenAi ? "max_completion_tokens" : "max_tokens", request.max_tokens},
      {"stream", true},
      {"stream_options", json::Object{{"include_usage", true}}}};
  if (!request.tools.empty()) body.emplace_back("tools", json::encode(request.tools));
  add_temperature(body, request);
  return body;
}

std::vector<http::Header> headers(std::string_view api_key) {
  http::Header authorization("authorization", "Bearer ");
  authorization.value.append(api_key);
  return {authorization};
}

std::string stream_path(std::string_view) {
  return "/chat/completions";
}

std::vector<ModelInfo> models_in(const json::Value& list) {
  return sorted_by_id(models_in_data(list, "context_length"));
}

constexpr WireFormat kFormat{.headers = headers,
                             .stream_path = stream_path,
                             .models_path = "/models",
                             .body = body,
                             .models_in = models_in,
                             .decoder = openai::delta_from_event};

}

OpenAiAdapter::OpenAiAdapter(ProviderKind kind, SecretString api_key,
                             const std::optional<std::string>& base_url, Region region)
    : WireAdapter(kFormat, kind, std::move(api_key), base_url, default_base(kind), std::move(region)) {}
}
