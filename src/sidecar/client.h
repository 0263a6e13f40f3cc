// The core's side of the detection service's protocol. Requests go straight to the service, never through
// a proxy or a redirect, and only while its process still runs: once it has ended, any program may hold
// its port.
//
// Every request may throw "sidecar.unavailable", "sidecar.unauthorized", "sidecar.rejected" or
// "sidecar.protocol". Nothing is retried, and any number of requests may run at once.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "base/bytes.h"
#include "platform/http.h"
#include "sidecar/detector.h"
#include "sidecar/protocol.h"

namespace quelmor::sidecar {

// How long a request may take from connecting to the end of its answer.
struct TimeLimits {
  // Readiness and detection.
  std::chrono::milliseconds brief = std::chrono::seconds(30);
  // Text recognition on every page, or a batch of passages.
  std::chrono::milliseconds lengthy = std::chrono::minutes(20);
};

// A client keeps its connections for its own later requests; copies share them.
class SidecarClient final : public Detector {
 public:
  // Throws "sidecar.client".
  SidecarClient(std::string_view base, std::string token, std::function<bool()> is_running,
                TimeLimits limits = {});

  // An answer that is not `ok` is no error.
  Health health() const;

  // Guesses of a type that the core does not know are left out.
  std::vector<Span> detect(std::string_view text, Sensitivity sensitivity,
                           std::span<const EntityType> categories) override;

  // The pages come back in canonical form (lexicon/keys.h). A refusal is thrown as "document.<reason>".
  ExtractResponse extract(std::string_view filename, ByteView content) const;

  // The vectors have not been counted or measured. A refusal is thrown as "search.<reason>".
  EmbedResponse embed(std::string_view kind, std::vector<std::string> texts) const;

 private:
  struct Endpoint;
  std::string exchange(const Endpoint& endpoint, std::optional<std::string_view> body) const;

  std::string base_;
  std::string token_;
  std::function<bool()> is_running_;
  TimeLimits limits_;
  http::Connections connections_;
};

}
