// The one interface through which every AI provider is reached:
//
//   const auto adapter = providers::adapter_for(record, key);
//   const Payload payload = adapter->render_payload(request);   // audit payload.body, then
//   const Ending ending = adapter->stream(payload, stop, [&](const StreamDelta& delta) { ... });
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <variant>

#include "base/json_value.h"
#include "base/secret.h"
#include "models/conversation.h"
#include "models/provider.h"
#include "providers/error.h"

namespace quelmor::providers {

inline constexpr char kRelayRegion[] = "eu";

struct ChatMessage {
  Role role;
  std::string content;
};
BOOST_DESCRIBE_STRUCT(ChatMessage, (), (role, content))

struct ToolSpec {
  std::string name;
  std::string description;
  json::Value input_schema;
};
BOOST_DESCRIBE_STRUCT(ToolSpec, (), (name, description, input_schema))

// An adapter adds no defaults of its own.
struct ChatRequest {
  std::string model;
  std::string system;
  std::vector<ChatMessage> messages;  // oldest first
  uint32_t max_tokens = 0;
  std::optional<float> temperature;
  std::vector<ToolSpec> tools;
};

// A request as it leaves the computer.
struct Payload {
  std::string model;  // some providers want it in the address
  std::string body;   // compact JSON with sorted keys; it holds neither key nor address
};

struct Text {
  std::string text;  // whole characters; may be empty
};
struct ToolCall {
  std::string id;
  std::string name;
  std::string arguments;
};
// May come several times; 0 is a count that this one does not report.
struct TokenUsage {
  uint32_t input_tokens = 0;
  uint32_t output_tokens = 0;
};
using StreamDelta = std::variant<Text, ToolCall, TokenUsage>;
using OnDelta = std::function<void(const StreamDelta&)>;

using Ending = AnswerEnding;

struct ModelInfo {
  std::string id;
  std::string display_name;
  uint32_t input_token_limit = 0;  // 0: not given
};

// Holds no state but what it was built from, so it may be used from any thread. Failures are thrown as
// ProviderError; nothing is tried twice.
class ProviderAdapter {
 public:
  virtual ~ProviderAdapter() = default;

  virtual ProviderKind kind() const = 0;
  virtual Region region() const = 0;

  // Waits as long as the provider keeps the connection open, or at most `within` when that is given.
  virtual std::vector<ModelInfo> list_models(std::chrono::milliseconds within = {}) const = 0;

  // Sends exactly the payload's body and hands over each item of the answer as it arrives. It waits as long
  // as the provider keeps the connection open; a stop request, also an earlier one, ends it at once with the
  // error Cancelled.
  virtual Ending stream(const Payload& payload, std::stop_token stop, const OnDelta& on_delta) const = 0;

  virtual Payload render_payload(const ChatRequest& request) const = 0;
};

// Opens no connection. The hosted relay takes its address and credential from TW_RELAY_URL and
// TW_RELAY_CREDENTIAL. Throws "provider.unsupported" for a local model, and BadRequest when an address or
// the relay's credential is missing.
std::unique_ptr<ProviderAdapter> adapter_for(const ProviderRecord& provider, SecretString api_key);

}
