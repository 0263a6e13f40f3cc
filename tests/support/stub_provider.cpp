/*
 * Answers HTTP requests as a scripted AI provider would. Server threads note each request, ask the
 * present script function what to do, and then send either one JSON body or a stream of events in
 * the format that the path calls for. The test's thread changes the script, reads the requests and
 * ends pauses. One mutex guards what the threads share, and one condition variable announces both
 * new requests and resumes.
 */
#include "support/stub_provider.h"

#include "base/json.h"
#include "base/text.h"

namespace quelmor::test {
namespace {

using End = StubProvider::End;

// Limits wait_for_requests only; a pause has no limit and ends by resume().
constexpr std::chrono::seconds kPatience{30};

// One list that reads well in every format.
constexpr char kModels[] = R"({"data":[{"id":"model-b"},{"id":"model-a"}],"models":[
    {"name":"models/model-b","supportedGenerationMethods":["generateContent"]},
    {"name":"models/model-a","supportedGenerationMethods":["generateContent"]}]})";

// The events of a wire format, with a "$" where a value goes.
struct Format {
  std::string_view piece;
  std::string_view finish;                  // the reason, tokens in, tokens out
  std::array<std::string_view, 3> reasons;  // in the order of End
  std::string_view end_marker;
  std::string_view overloaded;
};

constexpr Format kAnthropic{
    R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":$}})",
    R"({"type":"message_delta","delta":{"stop_reason":$},"usage":{"input_tokens":$,"output_tokens":$}})",
    {"end_turn", "max_tokens", "refusal"},
    R"({"type":"message_stop"})",
    R"({"type":"error","error":{"type":"overloaded_error"}})"};

constexpr Format kOpenAi{
    R"({"choices":[{"index":0,"delta":{"content":$},"finish_reason":null}],"usage":null})",
    R"({"choices":[{"index":0,"delta":{},"finish_reason":$}],"usage":{"prompt_tokens":$,"completion_tokens":$}})",
    {"stop", "length", "content_filter"},
    "[DONE]",
    R"({"error":{"type":"server_error","code":null}})"};

constexpr Format kGemini{
    R"({"candidates":[{"content":{"parts":[{"text":$}],"role":"model"}}]})",
    R"({"candidates":[{"finishReason":$}],"usageMetadata":{"promptTokenCount":$,"candidatesTokenCount":$}})",
    {"STOP", "MAX_TOKENS", "SAFETY"},
    "",
    R"({"error":{"code":503,"status":"UNAVAILABLE"}})"};

const Format& format_for(std::string_view path) {
  if (path.ends_with("/v1/messages")) return kAnthropic;
  return path.ends_with("/chat/completions") ? kOpenAi : kGemini;
}

std::string event(std::string_view pattern, const json::Array& values = {}) {
  // Gemini's format has no end marker, and this keeps an empty event from being sent for it.
  if (pattern.empty()) return "";
  std::string event = "data: ";
  // Dumping a value adds its quotes, so the patterns have none around "$": the piece OK goes in as
  // "OK". Only the pattern is searched for "$", so a piece may contain one. Too few values make
  // at() throw.
  for (size_t next = 0; char c : pattern) event += c == '$' ? json::dump(values.at(next++)) : std::string{c};
  return event + "\n\n";
}

std::string last_events(const Format& format, End end) {
  // Only the first three ends have a reason in the table, so the others must be dealt with before
  // the lookup.
  if (end == End::Unsaid || end == End::Dropped) return "";
  if (end == End::Overloaded) return event(format.overloaded);
  const std::string_view reason = format.reasons.at(static_cast<size_t>(end));
  return event(format.finish, {reason, StubProvider::kTokensIn, StubProvider::kTokensOut}) +
         event(format.end_marker);
}

}

// The server is the last member: it starts once the state its handlers use is built, and is
// destroyed while that state still exists. The destructor resumes first, because the server waits
// for its handlers and a paused one would never finish.
StubProvider::StubProvider()
    : script_for_([](const Received&) { return Script{.pieces = {"OK"}}; }),
      server_([this](httplib::Server& routes) {
        const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
          this->serve(request, response);
        };
        routes.Get(".*", serve).Post(".*", serve).set_tcp_nodelay(true);
      }) {}

void StubProvider::follows(Script script) {
  decides([script = std::move(script)](const Received&) { return script; });
}

void StubProvider::decides(std::function<Script(const Received&)> script_for) {
  const std::lock_guard lock(mutex_);
  script_for_ = std::move(script_for);
  // Earlier resumes do not count for the new script. If two have been given by now, its pauses
  // wait for the third.
  resumes_before_script_ = resumes_;
}

void StubProvider::resume() {
  const std::lock_guard lock(mutex_);
  ++resumes_;
  changed_.notify_all();
}

std::vector<StubProvider::Received> StubProvider::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void StubProvider::wait_for_requests(size_t count) const {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, kPatience, [&] { return requests_.size() >= count; })) {
    throw std::runtime_error("the provider was not called");
  }
}

void StubProvider::pause(size_t resumes_before) {
  std::unique_lock lock(mutex_);
  // Comparing counts, rather than waiting for a signal alone, lets a resume that came before the
  // pause still end it.
  changed_.wait(lock, [&] { return resumes_ > resumes_before; });
}

void StubProvider::serve(const httplib::Request& request, httplib::Response& response) {
  const Received received{request.target, request.headers, request.body, Clock::system().monotonic()};
  std::unique_lock lock(mutex_);
  // Both are copied under the lock, so a script set later does not change this request. The lock
  // is released before the script function runs, which may then call requests(), and before
  // pause(), which takes the lock itself.
  const auto script_for = script_for_;
  const size_t resumes_before = resumes_before_script_;
  // Noted before any pause, so that wait_for_requests can return while the answer is held back.
  requests_.push_back(received);
  changed_.notify_all();
  lock.unlock();

  const Script script = script_for(received);
  if (script.pause_at_once) pause(resumes_before);
  response.status = script.status;
  response.headers = script.headers;
  // Without a raw body, a status such as 429 also goes out with the list of models as its body.
  if (script.raw_body || script.status != 200 || request.method == "GET") {
    return response.set_content(script.raw_body.value_or(kModels), "application/json");
  }

  // The server calls this after serve() has returned, so it holds its own copies; the format is a
  // constant and may be referred to.
  const auto stream = [=, this, &format = format_for(request.path)](size_t, httplib::DataSink& sink) {
    // One round more than there are pieces, for the closing events. With 2 pieces, a pause_after
    // of 0 holds back the first piece, 2 holds back the closing events, and 3 never pauses.
    for (size_t sent = 0; sent <= script.pieces.size(); ++sent) {
      if (sent == script.pause_after) pause(resumes_before);
      const std::string events = sent < script.pieces.size() ? event(format.piece, {script.pieces[sent]})
                                                             : last_events(format, script.end);
      if (!events.empty() && !sink.write(events.data(), events.size())) return false;
    }
    // Returning false without done() breaks the connection. An Unsaid end goes on to done(), which
    // closes the body properly.
    if (script.end == End::Dropped) return false;
    sink.done();
    return true;
  };
  response.set_chunked_content_provider("text/event-stream", stream);
}

}
