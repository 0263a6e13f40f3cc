/*
 * Runs http::send against a loopback server that echoes a body, redirects, or sends one chunk and
 * then holds the connection open. The fixture shares a semaphore with the handler of the held
 * route, so a test decides when that body breaks off. The tests read responses whole or chunk by
 * chunk, and expect http::Error both for requests that must not go out and for bodies that do not
 * end properly.
 */
#include "platform/http.h"

#include <semaphore>

#include "support/expect.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quelmor {
namespace {

class HttpTest : public testing::Test {
 protected:
  // The handler of /breaks may still be blocked in acquire() when a test ends, as it is after a
  // stop. This release wakes it before the members are destroyed, so the server can shut down.
  ~HttpTest() override { go_on.release(); }

  // Declared before the server and so destroyed after it, because a running handler still uses it.
  std::counting_semaphore<> go_on{0};
  test::LoopbackServer server{[this](httplib::Server& routes) {
    routes.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.get_header_value("X-Key") + request.body, "text/plain");
    });
    routes.Get("/moved", [](const auto&, httplib::Response& response) { response.set_redirect("/echo"); });
    routes.Get("/breaks", [this](const auto&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        sink.write("first", 5);
        go_on.acquire();
        return false;
      });
    });
  }};
};

TEST_F(HttpTest, HeadersAndBodyArriveAndNoRedirectIsFollowed) {
  const std::string body(3'000'000, 'x');
  auto echo = http::send({.url = server.url() + "/echo",
                          .headers = {{"X-Key", "k"}, {"Content-Type", "text/plain"}},
                          .body = body});
  EXPECT_TRUE(echo.read_all() == "k" + body);

  const auto moved = http::send({.url = server.url() + "/moved"});
  EXPECT_EQ(moved.status(), 302);
  EXPECT_EQ(moved.header("location"), "/echo");
}

TEST_F(HttpTest, UnsafeRequestsAreNotSent) {
  EXPECT_THROW(http::send({.url = "file:///etc/hostname"}), http::Error);
  // The line break inside the value would otherwise start a header of its own, here Host.
  EXPECT_THROW(http::send({.url = server.url() + "/moved", .headers = {{"X-Key", "a\r\nHost: b"}}}),
               http::Error);
}

TEST_F(HttpTest, ABodyThatBreaksOffIsAnErrorAfterWhatArrived) {
  auto response = http::send({.url = server.url() + "/breaks"});
  EXPECT_EQ(response.next_chunk(), "first");
  go_on.release();
  EXPECT_THROW(response.next_chunk(), http::Error);
}

TEST_F(HttpTest, AStopEndsTheWaitForASilentServer) {
  std::stop_source stop;
  auto response = http::send({.url = server.url() + "/breaks"}, stop.get_token());
  EXPECT_EQ(response.next_chunk(), "first");
  // Nothing releases go_on while this test body runs, so only the stop can end the second wait.
  const std::jthread stopper([&] { stop.request_stop(); });
  EXPECT_THROW(response.next_chunk(), http::Error);
}

// A firm's proxy, named by the environment without a list of hosts to pass by, is not told of this computer's
// own servers.
TEST_F(HttpTest, LoopbackNeverGoesThroughAProxy) {
  int proxied = 0;
  test::LoopbackServer proxy([&](httplib::Server& routes) {
    routes.Post(".*", [&](const auto&, httplib::Response& response) {
      ++proxied;
      response.set_content("from the proxy", "text/plain");
    });
  });
  const test::ScopedVariable through("http_proxy", proxy.url());
  // Both spellings are unset, since either could exempt the loopback hosts and make the test pass
  // without proving anything.
  const test::ScopedVariable passing_by("no_proxy", std::nullopt);
  const test::ScopedVariable passing_by_too("NO_PROXY", std::nullopt);
  const std::string body = "x";
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    const std::string url = "http://" + host + ":" + std::to_string(server.port()) + "/echo";
    EXPECT_EQ(http::send({.url = url, .body = body}).read_all(), "x") << host;
  }
  EXPECT_EQ(proxied, 0);
}

}
}
