// The service's HTTP interface: /health, /detect, /extract and /embed.
#pragma once

#include <httplib.h>

#include <optional>
#include <string>

#include "server/answer_cache.h"
#include "server/engines.h"
#include "server/machine.h"

namespace quelmor::sidecar {

// The engines must outlive the server.
struct Service {
  std::string token;
  const NameFinder& finder;
  Extractor extract;
  const Embedder* embedder = nullptr;      // null without a model
  const ValueFinder* values = nullptr;     // telephones, addresses, cards and IBANs; null for names alone
  AnswerCache* answers = nullptr;          // null to read every text anew
  const Machine* machine = nullptr;        // null: the models run on the processor, untimed
  std::optional<std::string> names_model;  // the named-entity model that the finder runs, if any
};

inline constexpr std::string_view kRunner = "processor";

// A request without the token gets 401 on any path, before its body is read.
void add_routes(httplib::Server& server, Service service);

// What /detect answers: the guesses of the asked categories at the asked sensitivity, as offsets into the
// request's text. No text is refused for what it says.
sidecar::DetectResponse detect(const Service& service, const sidecar::DetectRequest& request);

}
