// The ways in which a provider fails. Each is also the AppError that the user sees, worded as
// models/provider_failure.h words it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "models/provider_failure.h"

namespace quelmor::providers {

struct ProviderError : AppError {
  using Kind = ProviderFailure;

  // The detail of Unavailable is the HTTP status, that of Auth "status " and it when it came from one.
  // That of Network is never shown.
  explicit ProviderError(Kind kind, std::string_view detail = {});

  Kind kind;
  std::string detail;
  uint64_t retry_after_ms = 1000;  // of RateLimited
};

// For a status outside 200 to 299.
ProviderError status_error(int status, std::optional<uint64_t> retry_after_seconds = {});

// For an error type that a provider names inside a stream.
ProviderError stream_error(std::string_view type);

// A provider's words could be anything, so only a short, plain detail is shown; any other is "no details".
std::string_view safe_detail(std::string_view detail);

}
