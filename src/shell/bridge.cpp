/*
 * Registers a handler for the program's own scheme and answers each request with a command's
 * reply, a page file or a plain-text refusal. serve checks the address and then chooses; whatever
 * the outcome, the answer leaves through respond. A command goes out with the callback from
 * reply_to, which brings its reply back to the window's loop. The two event commands end here, in
 * the router that the window shares. send_event works in the opposite direction, from the program
 * to the page.
 */
#include "shell/bridge.h"

#include "shell/glib.h"
#include "shell/origin.h"

namespace quelmor::shell {
namespace {

using commands::Reply;

// Scripts have no rule of their own and so fall under default-src: files of this origin may run,
// inline script and eval may not.
constexpr char kSecurityPolicy[] =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self'; img-src 'self' data:";
constexpr std::string_view kCommandPath = "/command/";
constexpr std::string_view kListen = "plugin:event|listen";
constexpr std::string_view kUnlisten = "plugin:event|unlisten";

struct Subscription {
  std::string event;
};
BOOST_DESCRIBE_STRUCT(Subscription, (), (event))

// Hands the body over without a copy, and overwrites it once the web view has read it.
template <class Body>
Object<GInputStream> stream_of(Body body) {
  // The bytes need an address that stays put until WebKit has read them. GBytes only points into
  // this heap object, so the pointers are taken after the move.
  auto* kept = new Body(std::move(body));
  const auto release = [](void* memory) {
    const std::unique_ptr<Body> body(static_cast<Body*>(memory));
    wipe(body->data(), body->size());
  };
  const Handle<GBytes, g_bytes_unref> bytes(
      g_bytes_new_with_free_func(kept->data(), kept->size(), release, kept));
  // The stream holds its own reference to the bytes. `release` therefore runs when the stream lets
  // go of them, not when `bytes` leaves this scope.
  return Object<GInputStream>(g_memory_input_stream_new_from_bytes(bytes.get()));
}

void respond(WebKitURISchemeRequest* request, SoupStatus status, const char* content_type, auto body) {
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type);
  soup_message_headers_append(headers, "Content-Security-Policy", kSecurityPolicy);
  soup_message_headers_append(headers, "Cache-Control", "no-store");

  // Must be read before the body is moved from. Inside the call below, the order of the arguments
  // would be unspecified.
  const auto size = std::ssize(body);
  const Object<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream_of(std::move(body)).get(), size));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type);
  // The response takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void refuse(WebKitURISchemeRequest* request, SoupStatus status) {
  respond(request, status, "text/plain", std::string(soup_status_get_phrase(status)));
}

// The callback owns one reference to the request, which keeps it alive while the command runs. The
// posted task gives it back, so the callback has to be called exactly once.
OnReply reply_to(WebKitURISchemeRequest* request) {
  g_object_ref(request);
  return [request](Reply reply) {
    // The reply may come from any thread, but WebKit's objects belong to the window's.
    post([request, reply = std::move(reply)]() mutable {
      // Declared first, so that the reference is dropped only after respond has finished the
      // request.
      const Object<WebKitURISchemeRequest> last_use(request);
      respond(request, reply.kind == Reply::Kind::Failure ? SOUP_STATUS_BAD_REQUEST : SOUP_STATUS_OK,
              reply.kind == Reply::Kind::Bytes ? "application/octet-stream" : "application/json",
              std::move(reply.body));
    });
  };
}

// The body is in memory already, so reading it does not hold up the window.
std::string body_of(WebKitURISchemeRequest* request) {
  std::string body;
  const Object<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
  // A request without a body has no stream, and its payload is the empty string.
  if (!stream) return body;
  SecretArray<16384> piece;
  const auto buffer = piece.expose_for_writing();
  for (gssize size; (size = g_input_stream_read(stream.get(), buffer.data(), buffer.size(), {}, {})) > 0;) {
    // A read may fill only part of the buffer, so just the first `size` bytes count.
    body += chars_of(piece.expose(SecretAccess::granted()).first(size));
  }
  return body;
}

// WebKit names no Origin within one origin, and a page cannot name a Referer outside its own.
bool comes_from_own_page(WebKitURISchemeRequest* request) {
  // A missing Referer reads as empty text, which is not an own address, so such a command is
  // refused.
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  return is_own_address(view_of(soup_message_headers_get_one(headers, "Referer"))) &&
         is_own_address(view_of(webkit_web_view_get_uri(webkit_uri_scheme_request_get_web_view(request))));
}

}

Bridge::Bridge(WebKitWebView* view, const PageFiles& files, EventRouter& events, CommandHandler handler)
    : files_(files), events_(events), handler_(std::move(handler)) {
  const auto serve = [](WebKitURISchemeRequest* request, void* self) {
    static_cast<Bridge*>(self)->serve(request);
  };
  // WebKit keeps the bare `this` as user data and hands it back as `self`; nothing here ever
  // unregisters it.
  webkit_web_context_register_uri_scheme(webkit_web_view_get_context(view), kScheme, serve, this, nullptr);
  // At this stage the new document replaces the old one, which can no longer unlisten. Without the
  // reset its counts would stay above zero.
  connect(view, "load-changed", [this](WebKitLoadEvent stage) {
    if (stage == WEBKIT_LOAD_COMMITTED) events_.forget_listeners();
  });
}

void Bridge::serve(WebKitURISchemeRequest* request) {
  if (!is_own_address(view_of(webkit_uri_scheme_request_get_uri(request)))) {
    return refuse(request, SOUP_STATUS_FORBIDDEN);
  }
  // "/command/plugin:event%7Clisten" becomes "/command/plugin:event|listen", and the command's
  // name is what follows the prefix. An escape that cannot be decoded gives null, hence an empty
  // path, which is no command. `path` points into this text.
  const OwnedText unescaped(g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr));
  const std::string_view path = view_of(unescaped.get());

  // A command's path with another method, such as GET, is looked up as a file.
  if (path.starts_with(kCommandPath) &&
      view_of(webkit_uri_scheme_request_get_http_method(request)) == "POST") {
    if (!comes_from_own_page(request)) return refuse(request, SOUP_STATUS_FORBIDDEN);
    call(std::string(path.substr(kCommandPath.size())), body_of(request), reply_to(request));
  } else if (auto file = files_.find(path)) {
    respond(request, SOUP_STATUS_OK, file->content_type, std::move(file->content));
  } else {
    refuse(request, SOUP_STATUS_NOT_FOUND);
  }
}

void Bridge::call(const std::string& name, std::string payload, OnReply on_reply) {
  if (name != kListen && name != kUnlisten) return handler_(name, std::move(payload), std::move(on_reply));

  const auto subscription = json::try_read<Subscription>(payload);
  if (!subscription) {
    return on_reply(Reply::refusal("command " + name + " needs the key `event`"));
  }
  name == kListen ? events_.listen(subscription->event) : events_.unlisten(subscription->event);
  // By now listen has already handed over the events held for this name, so they go ahead of this
  // reply.
  on_reply({Reply::Kind::Json, "null"});
}

void send_event(WebKitWebView* view, const std::string& event, const std::string& payload) {
  // Name and payload travel as values: nothing of them is ever read as script.
  constexpr std::string_view kDispatch =
      "dispatchEvent(new CustomEvent('quelmor-event', {detail: {event, payload: JSON.parse(payload)}}))";
  // The keys become the parameter names that kDispatch uses. The call below takes over the
  // floating reference.
  GVariant* arguments =
      g_variant_new_parsed("{'event': <%s>, 'payload': <%s>}", event.c_str(), payload.c_str());
  webkit_web_view_call_async_javascript_function(view, kDispatch.data(), kDispatch.size(), arguments, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr);
}

}
