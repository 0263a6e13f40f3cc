// A configured AI provider. Its API key is never part of the record.
#pragma once

#include <optional>
#include <string>

#include "base/traits.h"
#include "base/words.h"

namespace quelmor {

enum class ProviderKind { Anthropic, OpenAi, Google, Mistral, OpenAiCompatible, Ollama, Quelmor };
constexpr auto words_of(ProviderKind) {
  return std::array{"anthropic", "openai", "google", "mistral", "openai_compatible", "ollama", "quelmor"};
}

// Where a provider is declared to process data: "us", "eu", "local", or any other text as it was given.
using Region = std::string;

struct ProviderRecord {
  std::string id;
  std::string name;
  ProviderKind kind = ProviderKind::Anthropic;
  std::optional<std::string> base_url;
  Region region;
  std::string terms;  // its data terms, as the user recorded them
  bool zero_retention = false;
  std::string created_at;
};
BOOST_DESCRIBE_STRUCT(ProviderRecord, (),
                      (id, name, kind, base_url, region, terms, zero_retention, created_at))

}
