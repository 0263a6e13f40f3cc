// The service's HTTP interface: /health, /detect, /extract and /embed.
#pragma once

#include <httplib.h>

#include <string>

#include "server/engines.h"

namespace quelmor::service {

// The engines must outlive the server.
struct Service {
  std::string token;
  const NameFinder& finder;
  Extractor extract;
  const Embedder* embedder = nullptr;   // null without a model
  const ValueFinder* values = nullptr;  // telephones, addresses, cards and IBANs; null for names alone
};

inline constexpr std::string_view kRunner = "processor";

// A request without the token gets 401 on any path, before its body is read.
void add_routes(httplib::Server& server, Service service);

}
