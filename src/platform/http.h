// A blocking HTTP client over libcurl. It speaks http and https only, checks certificates against the
// system's trust store and never follows a redirect, so a request reaches the address given or none.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/secret.h"

namespace quelmor::http {

// The exchange could not begin, broke off, ran out of time or was stopped.
struct Error : std::runtime_error {
  using runtime_error::runtime_error;
};

// Open connections kept for later requests to the same server, so that a series of requests opens few.
// Copies share one cache, and any number of requests may use it at once. Dropping the last copy closes
// the connections once their requests are done.
class Connections {
 public:
  // Throws Error when libcurl cannot keep them.
  Connections();

 private:
  friend class Response;
  struct Cache;
  std::shared_ptr<Cache> cache_;
};

struct Header {
  Header(std::string name, std::string_view value) : name(std::move(name)), value(value) {}

  std::string name;
  SecretString value;  // often a key
};

struct Request {
  std::string url;
  std::vector<Header> headers;
  // With a body the request is a POST, else a GET. The bytes must outlive the response.
  std::optional<std::string_view> body;
  std::chrono::milliseconds connect_timeout{0};  // 0: libcurl's own
  std::chrono::milliseconds total_timeout{0};    // 0: none
  bool use_proxy = true;                         // the one the environment names; never for loopback
  std::optional<Connections> connections;        // none: a connection of its own, closed after it
};

// An answer whose status and headers have arrived. Dropping it closes the connection, unless the answer
// was read to its end and the request names `Connections` to keep it in.
class Response {
 public:
  Response(Response&&) noexcept;
  ~Response();

  int status() const;
  std::optional<std::string> header(const char* name) const;

  // Waits for the next bytes of the body; absent at its end. What arrived before a failure is handed
  // out before the Error is thrown.
  std::optional<std::string> next_chunk();

  // The rest of the body.
  std::string read_all();

 private:
  class Transfer;
  friend Response send(const Request&, std::stop_token);
  explicit Response(std::unique_ptr<Transfer> transfer);

  std::unique_ptr<Transfer> transfer_;
};

// Waits for the status and headers. A stop request ends this wait, and any later one, with an Error.
// A header value with a control character is an Error before anything is sent.
Response send(const Request& request, std::stop_token stop = {});

}
