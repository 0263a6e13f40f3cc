// An AI provider on loopback. It speaks all three wire formats, and the relay's, over real HTTP; the path
// that is asked for decides which.
//
//   provider.answers({"Write to [EMA", "IL_1] today."});
//   provider.follows({.pieces = {"Half"}, .end = StubProvider::End::TokenLimit});
//   provider.follows({.status = 429});
#pragma once

#include <condition_variable>
#include <mutex>

#include "base/clock.h"
#include "support/loopback_server.h"

namespace quelmor::test {

class StubProvider {
 public:
  static constexpr uint32_t kTokensIn = 12;
  static constexpr uint32_t kTokensOut = 34;

  enum class End {
    Complete,    // with the token counts above
    TokenLimit,  // likewise
    Refusal,
    Overloaded,  // an error event that reads as "provider.unavailable"
    Unsaid,      // the body ends after the last piece
    Dropped,     // the connection breaks after the last piece
  };

  struct Script {
    std::vector<std::string> pieces;
    End end = End::Complete;
    int status = 200;
    httplib::Headers headers;
    std::optional<std::string> raw_body;  // in place of the events, or of the list of models
    // Silence until `resume`: before even the status, or after that many pieces.
    bool pause_at_once = false;
    std::optional<size_t> pause_after;
  };

  struct Received {
    std::string target;  // path and query, as sent
    httplib::Headers headers;
    std::string body;
    Instant at;
  };

  StubProvider();
  ~StubProvider() { resume(); }

  // The `base_url` of a provider of any kind, and the value of TW_RELAY_URL.
  std::string url() const { return server_.url(); }

  // Each holds for all requests from now on. At first the answer is "OK", and the models are "model-b" and
  // "model-a".
  void answers(std::vector<std::string> pieces) { follows({.pieces = std::move(pieces)}); }
  void follows(Script script);
  void decides(std::function<Script(const Received&)> script_for);

  // Ends every pause that has begun or is yet to begin under the present script.
  void resume();

  std::vector<Received> requests() const;
  std::string last_body() const { return requests().at(requests().size() - 1).body; }
  // Returns once that many requests have arrived in all; throws after half a minute.
  void wait_for_requests(size_t count) const;

 private:
  void serve(const httplib::Request& request, httplib::Response& response);
  void pause(size_t resumes_before);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::function<Script(const Received&)> script_for_;
  std::vector<Received> requests_;
  size_t resumes_ = 0;
  size_t resumes_before_script_ = 0;
  LoopbackServer server_;
};

}
