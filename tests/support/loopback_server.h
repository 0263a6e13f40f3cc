// A real HTTP server on a free loopback port, on which the stubs of other programs are built.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

namespace quelmor::test {

class LoopbackServer {
 public:
  // `add_routes` runs before the first connection is accepted.
  explicit LoopbackServer(const std::function<void(httplib::Server&)>& add_routes);
  // Waits for the handlers that are running.
  ~LoopbackServer();

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_;
  std::jthread thread_;
};

}
