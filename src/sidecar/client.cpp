/*
 * Sends requests to the local detection service over HTTP, with a bearer token and JSON bodies.
 * Each public call describes its endpoint and goes through exchange, which turns failed
 * connections and statuses into an AppError. read then parses the answer into a record, or throws
 * when it does not fit. Callers thus get either a complete result or an exception.
 */
#include "sidecar/client.h"

#include "base/json.h"
#include "base/text.h"
#include "lexicon/keys.h"
#include "platform/http.h"

namespace quelmor::sidecar {

struct SidecarClient::Endpoint {
  std::string_view path;
  bool lengthy = false;
  std::string_view refusal_area;  // of the error code, where the service explains its refusals
  bool refuses_size = false;
};

namespace {

AppError unavailable() {
  return {"sidecar.unavailable", "The local detection service is not responding."};
}

AppError unexpected() {
  return {"sidecar.protocol", "The local detection service returned something unexpected."};
}

// Once it has been ended, because it had died or had stopped answering, the next caller starts it again.
AppError stopped() {
  return {
      "sidecar.unavailable",
      "The local detection service stopped, so this was not done. It is started again when you try again."};
}

// An answer whose body breaks off counts as a protocol error, although its status had already
// arrived.
std::string body_of(http::Response& response) try { return response.read_all(); } catch (const http::Error&) {
  throw unexpected();
}

template <class Record>
Record read(std::string_view body) {
  auto record = json::try_read<Record>(body);
  if (!record) throw unexpected();
  return std::move(*record);
}

http::Connections new_connections() try { return {}; } catch (const http::Error&) {
  throw AppError("sidecar.client", "The detection service client failed to start.");
}

}

// The endpoints' paths start with a slash, so one left at the end of the base would give
// "//health".
SidecarClient::SidecarClient(std::string_view base, std::string token, std::function<bool()> is_running,
                             TimeLimits limits)
    : base_(text::trim_end(base, [](char32_t c) { return c == '/'; })),
      token_(std::move(token)),
      is_running_(std::move(is_running)),
      limits_(limits),
      connections_(new_connections()) {}

std::string SidecarClient::exchange(const Endpoint& endpoint, std::optional<std::string_view> body) const {
  // The limit covers the whole exchange, hence a longer one for endpoints whose work grows with a
  // document or a list of texts. Without a proxy, the token and the texts go straight to the
  // service.
  http::Request request{.url = text::concat(base_, endpoint.path),
                        .headers = {{"authorization", "Bearer " + token_}},
                        .body = body,
                        .total_timeout = endpoint.lengthy ? limits_.lengthy : limits_.brief,
                        .use_proxy = false,
                        .connections = connections_};
  if (body) request.headers.emplace_back("content-type", "application/json");
  // Once the service has ended, nothing is sent, the token included.
  if (!is_running_()) throw stopped();

  http::Response response = [&] {
    try {
      return http::send(request);
    } catch (const http::Error&) {
      // Asked again, because the service may have ended during the request. Only then does the
      // message promise a new start.
      throw is_running_() ? unavailable() : stopped();
    }
  }();
  const int status = response.status();
  if (status >= 200 && status <= 299) return body_of(response);
  // Only endpoints that declare it pass on the service's own explanation. For /extract, a 400 or
  // 413 with the error "x" becomes "document.x". /embed declares an area but no size refusal, so
  // its 413 ends as unavailable, and a 400 from /detect becomes "sidecar.rejected". An explanation
  // that cannot be parsed is a protocol error.
  if ((status == 400 && !endpoint.refusal_area.empty()) || (status == 413 && endpoint.refuses_size)) {
    const auto refusal = read<ErrorBody>(body_of(response));
    throw AppError(text::concat(endpoint.refusal_area, '.', refusal.error), refusal.message);
  }
  if (status == 400) {
    throw AppError(
        "sidecar.rejected",
        "The local detection service could not take this request, so nothing was sent. Quit Quelmor "
        "AI, start it again and try once more; if that fails again, install Quelmor AI again.");
  }
  if (status == 401) {
    throw AppError("sidecar.unauthorized", "The local detection service rejected this session's token.");
  }
  // Whatever is left ends here, such as a redirect or a 500.
  throw unavailable();
}

Health SidecarClient::health() const {
  return read<Health>(exchange({"/health"}, std::nullopt));
}

std::vector<Span> SidecarClient::detect(std::string_view text, Sensitivity sensitivity,
                                        std::span<const EntityType> categories) {
  const std::string request =
      json::write(DetectRequest{.text = std::string(text),
                                .sensitivity = sensitivity,
                                .categories = {categories.begin(), categories.end()}});
  auto response = read<DetectResponse>(exchange({"/detect"}, request));
  std::vector<Span> guesses;
  for (WireSpan& span : response.spans) {
    // A type that names no EntityType drops just its own span; the others are kept, in their
    // order.
    if (const auto type = from_word<EntityType>(span.type)) {
      guesses.push_back({std::move(span.text), span.start, span.end, span.score, SpanSource::Guess, *type});
    }
  }
  return guesses;
}

ExtractResponse SidecarClient::extract(std::string_view filename, ByteView content) const {
  // JSON cannot carry raw bytes. Base64 makes four characters of every three bytes, so the request
  // is about a third larger than the file.
  const std::string request = json::write(ExtractRequest{std::string(filename), to_base64(content)});
  auto response = read<ExtractResponse>(exchange({"/extract", true, "document", true}, request));
  // The pages are normalised here, so callers do not see the service's raw text.
  for (std::string& page : response.pages) page = lexicon::composed(page);
  return response;
}

EmbedResponse SidecarClient::embed(std::string_view kind, std::vector<std::string> texts) const {
  const std::string request = json::write(EmbedRequest{std::move(texts), std::string(kind)});
  return read<EmbedResponse>(exchange({"/embed", true, "search"}, request));
}

}
