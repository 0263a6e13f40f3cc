/*
 * Runs one HTTP exchange at a time per `Transfer`, driving libcurl's multi interface from the
 * thread that waits. `send` builds the transfer and pumps it until the final headers are in; the
 * `Response` then pumps it further whenever the next piece of the body is asked for. libcurl's
 * callbacks only record what arrived, and the waiting loop looks at that record, the result and
 * the stop token. Transfers made with the same `Connections` share a locked connection cache.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>

#include "base/scope.h"
#include "base/text.h"

namespace quelmor::http {
namespace {

// libcurl wakes earlier whenever it has something to do, and so does a stop request.
constexpr int kLongestPollMillis = 1000;

// The lines may hold keys, so their text is overwritten before libcurl frees it.
void free_headers(curl_slist* headers) {
  for (curl_slist* line = headers; line; line = line->next) {
    wipe(line->data, std::string_view(line->data).size());
  }
  curl_slist_free_all(headers);
}
using HeaderList = Handle<curl_slist, free_headers>;

HeaderList header_list(const std::vector<Header>& headers) {
  // Without the empty header, libcurl waits for a "100 Continue" before it sends a large body.
  HeaderList list(curl_slist_append(nullptr, "Expect:"));
  for (const Header& header : headers) {
    // A line break in a value would end the header and begin another of the value's own making.
    if (text::any_char(header.value.expose(SecretAccess::granted()), text::is_control))
      throw Error("a header is not valid");
    SecretString line(header.name + ": ");
    line.append(header.value.expose(SecretAccess::granted()));
    // Appends the single NUL byte of the empty literal, as libcurl reads the line as a C string.
    line.append({"", 1});
    // libcurl copies the line. Appending to a list that is not empty gives back the same head, so
    // the result is only tested.
    if (!list || !curl_slist_append(list.get(), line.expose(SecretAccess::granted()).data()))
      throw std::bad_alloc();
  }
  return list;
}

// Stands in for `strdup`, as libcurl wants a full set of allocation functions. The copy comes from
// `malloc`, as the other blocks do, because `free_wiped` releases them all.
char* copy_wiped(const char* text) {
  const size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

// Its buffers hold what the detection service answered, the text of a document among it: they are wiped as
// they are freed, so that none of it outlasts a lock of the vault.
bool global_init() {
  static const CURLcode started = curl_global_init_mem(CURL_GLOBAL_DEFAULT, std::malloc, free_wiped,
                                                       realloc_wiped, copy_wiped, std::calloc);
  return started == CURLE_OK;
}

CURLM* new_multi() {
  return global_init() ? curl_multi_init() : nullptr;
}

// This computer's own servers: a proxy named by the environment would answer for them, or pass them on.
bool is_loopback(const std::string& url) {
  if (!global_init()) return false;
  const Handle<CURLU, curl_url_cleanup> parsed(curl_url());
  char* host = nullptr;
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
    return false;
  }
  // The host is copied before libcurl's own string is freed.
  const std::string name = text::ascii_lower(host);
  curl_free(host);
  const bool dotted_127 =
      name.starts_with("127.") && name.find_first_not_of("0123456789.") == std::string::npos;
  return name == "localhost" || name.ends_with(".localhost") || name == "[::1]" || dotted_127;
}

}

struct Connections::Cache {
  Cache() {
    const auto set = [&](CURLSHoption option, auto value) {
      return curl_share_setopt(share.get(), option, value);
    };
    // The setters give 0 on success, so the first refusal ends the chain. libcurl keeps `this` for
    // the lock callbacks, so a cache has to stay at the address where it was made.
    if (!share || set(CURLSHOPT_LOCKFUNC, &lock) || set(CURLSHOPT_UNLOCKFUNC, &unlock) ||
        set(CURLSHOPT_USERDATA, this) || set(CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT)) {
      throw Error("connections cannot be kept");
    }
  }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Cache*>(self)->mutexes.at(data).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Cache*>(self)->mutexes.at(data).unlock();
  }

  // One mutex for each kind of shared data, since libcurl may hold the locks of several kinds at
  // once. Declared before `share`, they are destroyed after it: its clean-up still takes a lock.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes;
  Handle<CURLSH, curl_share_cleanup> share{new_share()};

 private:
  static CURLSH* new_share() { return global_init() ? curl_share_init() : nullptr; }
};

Connections::Connections() : cache_(std::make_shared<Cache>()) {}

// Owns the handles of one exchange. libcurl keeps its address for the callbacks, so it lives
// behind a pointer and a `Response` can move without moving it.
class Response::Transfer {
 public:
  Transfer(const Request& request, std::stop_token stop)
      : cache_(request.connections ? request.connections->cache_ : nullptr),
        headers_(header_list(request.headers)),
        stop_(std::move(stop)) {
    // When this or `configure` throws, the destructor does not run; the easy handle has not been
    // added to the multi handle yet, so there is nothing to undo.
    if (!multi_ || !easy_) throw Error("the HTTP client could not start");
    configure(request);
    curl_multi_add_handle(multi_.get(), easy_.get());
  }
  ~Transfer() { curl_multi_remove_handle(multi_.get(), easy_.get()); }

  CURL* easy() const { return easy_.get(); }

  int status() const {
    long status = 0;
    curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
  }

  void wait_for_head() {
    run_until([&] { return head_complete_; });
    if (!head_complete_) throw Error("no answer came");
  }

  // Bytes already received are handed out without touching the network. The exchange leaves
  // `received_` empty, which is what makes the next call wait.
  std::optional<std::string> next_chunk() {
    run_until([&] { return !received_.empty(); });
    if (received_.empty()) return std::nullopt;
    return std::exchange(received_, {});
  }

 private:
  void set(CURLoption option, auto value) {
    if (const CURLcode code = curl_easy_setopt(easy(), option, value)) throw Error(curl_easy_strerror(code));
  }

  void configure(const Request& request) {
    if (text::any_char(request.url, text::is_control)) throw Error("the address is not valid");
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_HTTPHEADER, headers_.get());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_QUICK_EXIT, 1L);  // a stop does not wait for a name look-up
    set(CURLOPT_TCP_KEEPALIVE, 1L);
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, long{request.connect_timeout.count()});
    set(CURLOPT_TIMEOUT_MS, long{request.total_timeout.count()});
    // An empty string switches proxies off, those from the environment too; leaving the option
    // unset would let libcurl consult the environment.
    if (!request.use_proxy || is_loopback(request.url)) set(CURLOPT_PROXY, "");
    if (cache_) set(CURLOPT_SHARE, cache_->share.get());
    // Setting the fields makes the request a POST. libcurl keeps the pointer without copying, and
    // needs the size because the body may contain NUL bytes. An empty view may have a null
    // pointer, which libcurl would not take as an empty body, hence the "".
    if (request.body) {
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
      set(CURLOPT_POSTFIELDS, request.body->empty() ? "" : request.body->data());
    }
    set(CURLOPT_HEADERFUNCTION, &on_header);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, &on_body);
    set(CURLOPT_WRITEDATA, this);
  }

  static size_t on_header(char* data, size_t, size_t size, void* self) noexcept {
    auto& transfer = *static_cast<Transfer*>(self);
    // A blank line also ends an interim answer. After "103 Early Hints" the status is 103 and the
    // wait goes on; the blank line after the 200 that follows completes the head.
    if (text::is_blank({data, size}) && transfer.status() >= 200) transfer.head_complete_ = true;
    return size;
  }

  static size_t on_body(char* data, size_t, size_t size, void* self) noexcept {
    try {
      static_cast<Transfer*>(self)->received_.append(data, size);
      return size;
    } catch (const std::bad_alloc&) {
      // An exception must not pass through libcurl's C code. Taking fewer bytes than were offered
      // makes it end the exchange with a write error, which `run_until` throws.
      return 0;
    }
  }

  // Returns when `ready`, or when the exchange has ended well.
  void run_until(const std::function<bool()>& ready) {
    // The stop may come from another thread, and `curl_multi_wakeup` is made to be called from
    // there. A wake-up that comes just before the poll is kept and ends that poll at once.
    const std::stop_callback wake(stop_, [&] { curl_multi_wakeup(multi_.get()); });
    for (;;) {
      // Tested first, so a stop wins even over bytes that are ready.
      if (stop_.stop_requested()) throw Error("stopped");
      if (!ready() && !result_) advance();
      // `ready` comes before the failure, so bytes that arrived ahead of a break are delivered and
      // the next call throws.
      if (ready() || result_ == CURLE_OK) return;
      if (result_) throw Error(curl_easy_strerror(*result_));
      curl_multi_poll(multi_.get(), nullptr, 0, kLongestPollMillis, nullptr);
    }
  }

  void advance() {
    int count = 0;
    if (const CURLMcode code = curl_multi_perform(multi_.get(), &count))
      throw Error(curl_multi_strerror(code));
    // The callbacks have run inside `curl_multi_perform` by now. The multi handle carries a single
    // transfer, so one message is all there can be.
    if (const CURLMsg* done = curl_multi_info_read(multi_.get(), &count)) result_ = done->data.result;
  }

  std::shared_ptr<Connections::Cache> cache_;  // outlives the handles that use it
  // libcurl does not copy the list, so it is declared before `easy_` and freed after it.
  HeaderList headers_;
  std::stop_token stop_;
  Handle<CURLM, curl_multi_cleanup> multi_{new_multi()};
  Handle<CURL, curl_easy_cleanup> easy_{curl_easy_init()};
  bool head_complete_ = false;
  std::string received_;
  // Absent while the exchange runs; once set, nothing more is read from the network.
  std::optional<CURLcode> result_;
};

Response::Response(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
// Defaulted here because destroying the pointer needs the full `Transfer`, which the header only
// declares.
Response::Response(Response&&) noexcept = default;
Response::~Response() = default;

int Response::status() const {
  return transfer_->status();
}

std::optional<std::string> Response::header(const char* name) const {
  curl_header* found = nullptr;
  // Asks for the first header of that name in the final answer; trailers and interim answers are
  // not searched.
  if (curl_easy_header(transfer_->easy(), name, 0, CURLH_HEADER, -1, &found) != CURLHE_OK)
    return std::nullopt;
  return found->value;
}

std::optional<std::string> Response::next_chunk() {
  return transfer_->next_chunk();
}

// A failure midway throws, and the part collected so far is lost; a caller who wants it has to use
// `next_chunk`.
std::string Response::read_all() {
  std::string body;
  while (auto chunk = next_chunk()) body += *chunk;
  return body;
}

Response send(const Request& request, std::stop_token stop) {
  auto transfer = std::make_unique<Response::Transfer>(request, std::move(stop));
  transfer->wait_for_head();
  return Response(std::move(transfer));
}

}
