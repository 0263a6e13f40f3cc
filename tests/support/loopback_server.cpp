#include "support/loopback_server.h"

namespace quelmor::test {

LoopbackServer::LoopbackServer(const std::function<void(httplib::Server&)>& add_routes) {
  add_routes(server_);
  server_.set_tcp_nodelay(true);
  // The library's default lets two servers share a port, and tests run side by side.
  server_.set_socket_options([](socket_t) {});
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ < 0) throw std::runtime_error("no loopback port is free");
  thread_ = std::jthread([this] { server_.listen_after_bind(); });
  // Until then, `stop` would do nothing.
  while (!server_.is_running()) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
  server_.stop();
}

}
