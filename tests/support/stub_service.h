// A detection service that does as it is told, over real HTTP on the loopback interface.
//
//   StubService service;
//   service.knows("Ann Lee", EntityType::Person);
//   state.use_detector(service.client());
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/files.h"
#include "sidecar/client.h"
#include "support/loopback_server.h"

namespace quelmor::test {

// Its answers, apart from any server. All of it may be used while requests are being served.
class StubScript {
 public:
  static constexpr std::string_view kModel = "stub-384";
  static constexpr uint32_t kDim = 384;

  // Guesses the term wherever it stands, when its category is asked for.
  void knows(std::string term, EntityType type, float score = 0.9F);

  // Without these, a file is plain text with a form feed between its pages, and its kind is its extension.
  void extracts(const std::string& filename, sidecar::ExtractResponse response);
  void refuses(const std::string& filename, sidecar::ErrorBody refusal);

  // A vector counts a text's words, so texts are close as far as they share words; `means` makes one word
  // count as another.
  void means(const std::string& word, std::string other);

  // Starts as ready, with kModel as the embedder. Without an embedder, /embed refuses.
  void reports(sidecar::Health health);
  void has_no_embedder();

  // Requests for the path get this status and no body; 0 ends that.
  void fails(const std::string& path, int status);

  // Runs on the server's thread before each request for the path is answered, and may block.
  void before(const std::string& path, std::function<void()> action);

  // The bodies that have arrived for the path.
  std::vector<std::string> requests(const std::string& path) const;

  void add_routes(httplib::Server& server, const std::string& token);

 private:
  struct Term {
    std::string text;
    EntityType type;
    float score;
  };
  struct Path {
    int failure = 0;
    std::function<void()> before;
    std::vector<std::string> bodies;
  };

  void serve(const httplib::Request& request, httplib::Response& response);
  sidecar::DetectResponse detect(const sidecar::DetectRequest& request) const;
  sidecar::ExtractResponse extract(const sidecar::ExtractRequest& request) const;
  sidecar::EmbedResponse embed(const sidecar::EmbedRequest& request) const;

  mutable std::mutex mutex_;
  sidecar::Health health_{true, "stub", std::string(kModel), kDim, "processor"};
  std::vector<Term> terms_;
  std::map<std::string, sidecar::ExtractResponse> files_;
  std::map<std::string, sidecar::ErrorBody> refusals_;
  std::map<std::string, std::string> meanings_;
  std::map<std::string, Path> paths_;
};

class StubService : public StubScript {
 public:
  sidecar::SidecarClient client() const {
    return {server_.url(), "stub-token", [] { return true; }};
  }

 private:
  LoopbackServer server_{[this](httplib::Server& server) { add_routes(server, "stub-token"); }};
};

// For what runs the driver. Lays out a bundle in `folder` whose service is a stub that knows these terms,
// and returns the path of the driver in it. The caller's target depends on stub-sidecar.
fs::path bundle_with_stub_service(const fs::path& folder,
                                  const std::map<std::string, EntityType>& terms = {});

}
