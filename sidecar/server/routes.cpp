#include "server/routes.h"

#include <condition_variable>
#include <future>

#include "base/json.h"
#include "base/lists.h"
#include "base/secret.h"
#include "base/text.h"
#include "server/refusal.h"

namespace quelmor::sidecar {
namespace {
using httplib::Request, httplib::Response;
using Outcome = httplib::Server::HandlerResponse;

constexpr size_t kMaxFileBytes = 50 << 20;
constexpr size_t kMaxBodyBytes = kMaxFileBytes / 3 * 4 + (1 << 20);  // as Base64, inside its JSON

// With a fixed number of threads, a few long extractions would keep every other request waiting.
class ThreadPerConnection final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> serve) override {
    const std::scoped_lock lock(mutex_);
    std::thread([this, serve = std::move(serve)] {
      serve();
      const std::scoped_lock lock(mutex_);
      if (--running_ == 0) idle_.notify_all();
    }).detach();
    ++running_;
  }

  void shutdown() override {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  size_t running_ = 0;
};

// Overwrites the stack below the caller's frame, where the frames that read the last request lay, with what
// they copied of its text.
[[gnu::noinline]] void wipe_stack_below() {
  constexpr size_t kDeepestFrames = 64 << 10;
  char below[kDeepestFrames];
  wipe(below, sizeof below);
}

void answer(Response& response, int status, const auto& record) {
  response.status = status;
  response.set_content(json::write(record), "application/json");
}

void refuse(Response& response, const AppError& refusal) {
  answer(response, refusal.code == refusal::too_large().code ? 413 : 400,
         ErrorBody{refusal.code, refusal.message});
}

float least_score(Sensitivity sensitivity) {
  return sensitivity == Sensitivity::Low ? kSure : sensitivity == Sensitivity::High ? kPossible : kLikely;
}

Health health(const Service& service) {
  Health health{.ok = true,
                .detector = service.finder.name(),
                .runner = std::string(kRunner),
                .names_model = service.names_model};
  if (service.machine) {
    health.runner = service.machine->runner();
    health.measuring = service.machine->measuring();
  }
  if (service.embedder) {
    health.embedder = service.embedder->model().name;
    health.dim = service.embedder->model().dim;
  }
  return health;
}

std::vector<Guess> guesses_in(const Service& service, const DetectRequest& request) {
  if (service.answers) {
    if (auto known = service.answers->find(request.text, request.categories)) return std::move(*known);
  }
  // The values' rules and the finder of names read the text apart from each other, so on two cores they read
  // it side by side. The values' thread wipes what its frames copied of the text, as the request's does.
  std::future<std::vector<Guess>> values;
  if (service.values) {
    values = std::async(std::launch::async, [&] {
      std::vector<Guess> found = service.values->find(request.text, request.categories);
      wipe_stack_below();
      return found;
    });
  }
  std::vector<Guess> guesses = service.finder.find(request.text);
  if (values.valid()) {
    std::ranges::move(values.get(), std::back_inserter(guesses));
    std::ranges::stable_sort(guesses, {}, &Guess::start);
  }
  if (service.answers) service.answers->keep(request.text, request.categories, guesses);
  return guesses;
}

ExtractResponse extract(const Service& service, const ExtractRequest& request) {
  const auto content = from_base64(request.content_base64);
  if (!content) throw refusal::malformed_request();
  if (content->size() > kMaxFileBytes) throw refusal::too_large();
  return service.extract(request.filename, chars_of(*content));
}

EmbedResponse embed(const Service& service, const EmbedRequest& request) {
  if (!service.embedder) throw refusal::no_embedder();
  const auto [name, dim, threshold] = service.embedder->model();
  const auto use = request.kind == "query" ? Embedder::Use::Query : Embedder::Use::Passage;
  return {name, dim, service.embedder->embed(request.texts, use), threshold};
}

template <class Reply, class Args>
httplib::Server::Handler handler(const Service& service, Reply (*serve)(const Service&, const Args&)) {
  return [service, serve](const Request& request, Response& response) {
    try {
      const auto args = json::try_read<Args>(request.body);
      if (!args) throw refusal::malformed_request();
      answer(response, 200, serve(service, *args));
    } catch (const AppError& refusal) {
      refuse(response, refusal);
    }
  };
}

}

DetectResponse detect(const Service& service, const DetectRequest& request) {
  DetectResponse response;
  for (const Guess& guess : guesses_in(service, request)) {
    if (guess.score < least_score(request.sensitivity) || !lists::contains(request.categories, guess.type)) {
      continue;
    }
    response.spans.push_back({guess.start, guess.end, std::string(to_word(guess.type)),
                              request.text.substr(guess.start, guess.end - guess.start), guess.score});
  }
  return response;
}

void add_routes(httplib::Server& server, Service service) {
  server.new_task_queue = [] { return new ThreadPerConnection; };
  server.set_payload_max_length(kMaxBodyBytes);

  server.set_pre_routing_handler(
      [expected = "Bearer " + service.token](const Request& request, Response& response) {
        if (same_secret(bytes_of(request.get_header_value("Authorization")), bytes_of(expected))) {
          return Outcome::Unhandled;
        }
        answer(response, 401, ErrorBody{"unauthorized", "The token is missing or wrong."});
        response.set_header("Connection", "close");  // the body that was not read is no next request
        return Outcome::Handled;
      });
  server.set_error_handler([](const Request&, Response& response) {
    if (response.status == 413 && response.body.empty()) refuse(response, refusal::too_large());
  });

  // Called once the answer has gone. What the request and its answer held on the heap was wiped as it was
  // freed.
  server.set_logger([](const Request&, const Response&) { wipe_stack_below(); });

  server.Get("/health",
             [service](const Request&, Response& response) { answer(response, 200, health(service)); });
  server.Post("/detect", handler(service, detect));
  server.Post("/extract", handler(service, extract));
  server.Post("/embed", handler(service, embed));
}

}
