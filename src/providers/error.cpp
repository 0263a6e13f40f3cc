/*
 * Sorts HTTP statuses and the error names found in streams into one set of kinds, from which the
 * user's sentence is worded. Several stream names go through status_error, so the same trouble
 * reads alike whichever way it arrives. The error keeps the raw detail for code, while the
 * sentence gets only what safe_detail lets through.
 */
#include "providers/error.h"

#include <limits>

#include "base/text.h"

namespace quelmor::providers {
namespace {

using enum ProviderError::Kind;

constexpr size_t kLongestDetail = 40;

AppError for_the_user(ProviderError::Kind kind, std::string_view detail) {
  return {std::string(wording_of(kind).code), sentence_of(kind, detail)};
}

ProviderError rate_limited(std::optional<uint64_t> seconds) {
  ProviderError error(RateLimited);
  // The cap comes before the multiplication, which could otherwise wrap round to a short wait. 3
  // seconds give 3000; without a count the default of 1000 stays.
  if (seconds) error.retry_after_ms = std::min(*seconds, std::numeric_limits<uint64_t>::max() / 1000) * 1000;
  return error;
}

}

ProviderError::ProviderError(Kind kind, std::string_view detail)
    : AppError(for_the_user(kind, safe_detail(detail))), kind(kind), detail(detail) {}

ProviderError status_error(int status, std::optional<uint64_t> retry_after_seconds) {
  const auto among = [&](auto... statuses) { return ((status == statuses) || ...); };
  if (among(401, 403)) return ProviderError(Auth, text::concat("status ", status));
  if (among(402)) return ProviderError(OutOfCredit);
  if (among(429)) return rate_limited(retry_after_seconds);
  if (among(500, 502, 503, 504, 529)) return ProviderError(Unavailable, text::concat(status));
  // So 404 gives BadRequest with "status 404", and 418 gives Other with "status 418".
  return ProviderError(among(400, 404, 422) ? BadRequest : Other, text::concat("status ", status));
}

ProviderError stream_error(std::string_view type) {
  const auto among = [&](auto... types) { return ((type == types) || ...); };
  if (among("refusal")) return ProviderError(Refused);
  if (among("UNAUTHENTICATED", "invalid_api_key", "permission_error", "PERMISSION_DENIED",
            "authentication_error")) {
    return ProviderError(Auth);
  }
  if (among("rate_limit_error", "RESOURCE_EXHAUSTED", "insufficient_quota", "rate_limit_exceeded")) {
    return ProviderError(RateLimited);
  }
  if (among("INTERNAL", "api_error")) return status_error(500);
  if (among("UNAVAILABLE", "server_error", "service_unavailable")) return status_error(503);
  if (among("DEADLINE_EXCEEDED")) return status_error(504);
  if (among("overloaded_error")) return status_error(529);
  if (among("NOT_FOUND", "not_found_error", "model_not_found", "INVALID_ARGUMENT", "request_too_large",
            "FAILED_PRECONDITION", "invalid_request_error")) {
    return ProviderError(BadRequest, type);
  }
  return ProviderError(Other, type);
}

std::string_view safe_detail(std::string_view detail) {
  const auto is_plain = [](char32_t c) {
    return text::is_ascii_alnum(c) || c == '_' || c == '.' || c == ' ';
  };
  // The length is counted in bytes. "model_not_found" passes, while "models/x" becomes "no
  // details" because of its slash.
  return detail.size() <= kLongestDetail && text::all_chars(detail, is_plain) ? detail : "no details";
}

}
