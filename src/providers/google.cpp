/*
 * Supplies the wire format for Gemini, which takes the model in the address instead of the body,
 * calls the assistant's role "model" and wants the system text apart from the turns. One event can
 * carry text, usage and the finish reason together, so the decoder looks for all of them and hands
 * over the text before it returns the ending. Error events and blocked prompts throw instead.
 */
#include "providers/google.h"

#include "base/text.h"

namespace quelmor::providers {
namespace {

constexpr std::string_view kDefaultBase = "https://generativelanguage.googleapis.com";
constexpr std::string_view kModelPrefix = "models/";

// Parts of the ids of models that make something other than text.
constexpr std::string_view kNotForText[] = {"-tts", "-image", "embedding",   "imagen",
                                            "veo-", "lyria",  "nano-banana", "deep-research"};

// The finish reasons that stand for a content filter.
constexpr std::string_view kFiltered[] = {"SAFETY", "RECITATION",  "BLOCKLIST", "PROHIBITED_CONTENT",
                                          "SPII",   "IMAGE_SAFETY"};

// Percent-encodes all but the unreserved characters, so a slash or question mark in a model's name
// stays within the one segment. It works on bytes: "a/b" gives "a%2Fb", and "é" in UTF-8 gives
// "%C3%A9".
std::string path_segment(std::string_view name) {
  std::string segment;
  for (const uint8_t& byte : bytes_of(name)) {
    if (text::is_ascii_alnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      segment += byte;
    } else {
      segment += '%' + text::upper(to_hex({&byte, 1}));
    }
  }
  return segment;
}

json::Object content_of(const std::string& text) {
  return {{"parts", json::Array{json::Object{{"text", text}}}}};
}

std::string answer_text_in(const json::Value& candidate) {
  std::string text;
  for (const json::Value& part : candidate["content"]["parts"].items()) {
    // Parts marked as thought hold the model's reasoning, not its answer, and are left out.
    if (part["thought"] != true) text += part["text"].text();
  }
  return text;
}

std::optional<Ending> ending_for(std::string_view finish_reason) {
  if (finish_reason.empty() || finish_reason == "FINISH_REASON_UNSPECIFIED") return std::nullopt;
  if (std::ranges::count(kFiltered, finish_reason)) return Ending::Filtered;
  if (finish_reason == "MAX_TOKENS") return Ending::CutOff;
  // A reason not listed, such as "OTHER", counts as Unfinished, so an unfamiliar stop is not taken
  // for a whole answer.
  return finish_reason == "STOP" ? Ending::Complete : Ending::Unfinished;
}

bool generates_text(const json::Value& model, std::string_view id) {
  // The method alone does not settle it: a model may offer generateContent and yet make images or
  // speech, so the id is checked too.
  return std::ranges::count(model["supportedGenerationMethods"].items(), json::Value("generateContent")) &&
         std::ranges::none_of(kNotForText, [&](auto part) { return text::contains(id, part); });
}

}

std::optional<Ending> google::deltas_from_event(const json::Value& event, const OnDelta& yield) {
  if (!event["error"].is_null()) throw stream_error(text_or(event["error"]["status"], "stream_error"));
  // A blocked prompt brings no answer that could end as Filtered, so it becomes the error Refused.
  if (!event["promptFeedback"]["blockReason"].text().empty()) throw stream_error("refusal");

  const json::Value& candidate = event["candidates"][0];
  if (std::string text = answer_text_in(candidate); !text.empty()) yield(Text{std::move(text)});
  const json::Value& usage = event["usageMetadata"];
  yield_usage(usage["promptTokenCount"], usage["candidatesTokenCount"], yield);
  return ending_for(candidate["finishReason"].text());
}

namespace {

json::Object body(const WireAdapter&, const ChatRequest& request) {
  json::Array contents;
  for (const ChatMessage& message : request.messages) {
    json::Object content = content_of(message.content);
    // The role is added here because content_of also serves the system text, which goes without
    // one.
    content.emplace_back("role", message.role == Role::User ? "user" : "model");
    contents.push_back(std::move(content));
  }
  json::Object configuration{{"maxOutputTokens", request.max_tokens}};
  add_temperature(configuration, request);

  json::Object body{{"contents", std::move(contents)}, {"generationConfig", std::move(configuration)}};
  if (!request.system.empty()) body.emplace_back("systemInstruction", content_of(request.system));
  return body;
}

std::vector<ModelInfo> models_in(const json::Value& list) {
  std::vector<ModelInfo> models;
  for (const json::Value& model : list["models"].items()) {
    // The list says "models/x", while stream_path adds "models/" itself; a prefix left on would
    // appear twice, the second time with its slash encoded. The id is a view into `list`, and is
    // copied when the model is stored.
    std::string_view id = model["name"].text();
    while (id.starts_with(kModelPrefix)) id.remove_prefix(kModelPrefix.size());
    if (!model["name"].get_if<std::string>() || !generates_text(model, id)) continue;
    models.push_back(
        {std::string(id), text_or(model["displayName"], id), count_in(model["inputTokenLimit"]).value_or(0)});
  }
  return sorted_by_id(std::move(models));
}

std::vector<http::Header> headers(std::string_view api_key) {
  return {{"x-goog-api-key", api_key}};
}

// Without alt=sse the service streams a JSON array instead of server-sent events.
std::string stream_path(std::string_view model) {
  return "/v1beta/models/" + path_segment(model) + ":streamGenerateContent?alt=sse";
}

constexpr WireFormat kFormat{.headers = headers,
                             .stream_path = stream_path,
                             .models_path = "/v1beta/models?pageSize=200",
                             .body = body,
                             .models_in = models_in,
                             .decoder = google::deltas_from_event};

}

GoogleAdapter::GoogleAdapter(SecretString api_key, const std::optional<std::string>& base_url, Region region)
    : WireAdapter(kFormat, ProviderKind::Google, std::move(api_key), base_url, kDefaultBase,
                  std::move(region)) {}
}
