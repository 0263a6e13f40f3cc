/*
 * Exercises the client of the local detection service, the starting of that service as a child
 * process, and the slot that shares and restarts it. The client tests talk to a loopback server
 * that records requests and returns a prepared answer, so both the bytes sent and the reading of
 * replies can be checked. The process tests use shell scripts, ordinary programs or the bundled
 * service, and look at its environment, its pid and the files it leaves. Several of them depend on
 * time limits, whose sizes are chosen so that only one cause can explain the result.
 */
#include <csignal>
#include <fstream>
#include <future>
#include <semaphore>
#include <thread>

#include "base/lists.h"
#include "base/text.h"
#include "sidecar/slot.h"
#include "support/expect.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quelmor::sidecar {
namespace {

using namespace std::chrono_literals;
using test::ScopedVariable;

constexpr std::array kPeople{EntityType::Person};

// A server that gives one answer to everything.
class SidecarClientTest : public testing::Test {
 protected:
  // Sets the reply for the requests that follow and returns the client, so that a test can write
  // the answer and the call in one expression. The reply stays in force until the next call.
  SidecarClient& answering(int status, std::string body) {
    const std::scoped_lock lock(mutex);
    answer = {status, std::move(body)};
    return client;
  }

  std::vector<httplib::Request> received() {
    const std::scoped_lock lock(mutex);
    return requests;
  }

  // Guards answer and requests, which the handler uses on the server's threads while the test uses
  // them on its own.
  std::mutex mutex;
  std::pair<int, std::string> answer;
  std::vector<httplib::Request> requests;
  // Declared after the mutex, answer and requests, so that it is destroyed before them and no
  // handler can touch members that are gone. The client comes later still because it needs the
  // server's address.
  test::LoopbackServer server{[this](httplib::Server& routes) {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      const std::scoped_lock lock(mutex);
      requests.push_back(request);
      response.status = answer.first;
      // Sent with each answer, though it matters only for the redirect status. It leads back to
      // this server, so a redirect that was followed would show up as one more recorded request.
      response.set_header("Location", "/elsewhere");
      response.set_content(answer.second, "text/plain");
    };
    routes.Get(".*", handler).Post(".*", handler);
  }};
  bool running = true;
  // The extra slashes must not reach the request path: the server is expected to see "/detect",
  // not "///detect". The callback reads running at the time of the call, so a test can declare the
  // service dead later.
  SidecarClient client{server.url() + "//", "secret", [this] { return running; }};
};

TEST_F(SidecarClientTest, WritesItsRequestsExactly) {
  // One reply carries the fields of all three kinds of answer, so each call finds what it needs
  // and has to pass over the rest.
  answering(200, R"({"spans":[],"kind":"txt","pages":[],"model":"m","dim":1,"vectors":[],"threshold":1})");
  client.detect("Zoë\n", Sensitivity::High, std::array{EntityType::Person, EntityType::Email});
  client.extract("a.txt", bytes_of("hi"));
  client.embed("query", {"one"});

  std::vector<std::string> seen;
  for (const auto& request : received()) {
    EXPECT_EQ(request.get_header_value("authorization"), "Bearer secret");
    EXPECT_EQ(request.get_header_value("content-type"), "application/json");
    seen.push_back(request.path + " " + request.body);
  }
  EXPECT_THAT(
      seen,
      ElementsAre(
          R"(/detect {"text":"Zoë\n","language":"en","sensitivity":"high","categories":["PERSON","EMAIL"]})",
          R"(/extract {"filename":"a.txt","content_base64":"aGk="})",
          R"(/embed {"texts":["one"],"kind":"query"})"));
}

TEST_F(SidecarClientTest, ReadsAnswers) {
  // White space after the object is accepted, a null embedder reads as absent, and a missing
  // measuring reads as false.
  const Health health = answering(200, "{\"ok\":false,\"detector\":\"d\",\"embedder\":null} \n").health();
  EXPECT_FALSE(health.ok || health.embedder || health.measuring);

  answering(200, R"({"spans":[{"start":0,"end":1,"type":"person","text":"a","score":0.5},
                              {"start":2,"end":99,"type":"ORG","text":"b","score":1}]})");
  // The second span is kept although ORG was not asked for and its end, 99, lies far beyond the
  // three characters of the text. A caller therefore has to check the offsets itself.
  EXPECT_THAT(client.detect("a b", Sensitivity::Low, kPeople),
              ElementsAre(Span{"b", 2, 99, 1, SpanSource::Guess, EntityType::Org}));

  // An e followed by a combining accent comes back as the single composed character.
  EXPECT_THAT(answering(200, R"({"kind":"pdf","pages":["e\u0301"]})").extract("a.pdf", {}).pages,
              ElementsAre("\u00E9"));
}

TEST_F(SidecarClientTest, TurnsStatusesIntoErrors) {
  const std::string refusal = R"({"error":"why","message":"Because."})";
  // Gives the same reply to health, detect, extract and embed, in that order, and joins the four
  // error codes. The position of a word in the expected strings therefore tells which call it
  // belongs to.
  const auto codes = [&](int status, const std::string& body) {
    answering(status, body);
    return text::join(
        std::array{ERROR_OF(client.health()).code,
                   ERROR_OF(client.detect("", Sensitivity::Low, kPeople)).code,
                   ERROR_OF(client.extract("a", {})).code, ERROR_OF(client.embed("query", {})).code},
        " ");
  };
  const auto all = [](const std::string& code) {
    return text::join(std::array{code, code, code, code}, " ");
  };

  // Only extract and embed pass on the service's own error word, under their own prefixes; for
  // health and detect a 400 is a plain rejection.
  EXPECT_EQ(codes(400, refusal), "sidecar.rejected sidecar.rejected document.why search.why");
  EXPECT_EQ(ERROR_OF(client.extract("a", {})).message, "Because.");
  EXPECT_THAT(ERROR_OF(client.detect("", Sensitivity::Low, kPeople)).message,
              HasSubstr("nothing was sent. Quit Quelmor AI, start it again"));
  // Without a readable refusal there is no word to pass on, so extract and embed report a protocol
  // error.
  EXPECT_EQ(codes(400, "no"), "sidecar.rejected sidecar.rejected sidecar.protocol sidecar.protocol");
  EXPECT_EQ(codes(413, refusal), "sidecar.unavailable sidecar.unavailable document.why sidecar.unavailable");
  EXPECT_EQ(codes(401, refusal), all("sidecar.unauthorized"));
  EXPECT_EQ(codes(500, refusal), all("sidecar.unavailable"));
  EXPECT_EQ(codes(200, "{}"), all("sidecar.protocol"));
}

TEST_F(SidecarClientTest, RefusesRecordsThatAreNearlyRight) {
  // In turn: a null where a present field needs a value, text after the object, a key given twice,
  // and a whole number written as a fraction.
  for (const char* body :
       {R"({"ok":true,"detector":"d","measuring":null})", R"({"ok":true,"detector":"d"}x)",
        R"({"ok":true,"ok":true,"detector":"d"})", R"({"ok":true,"detector":"d","dim":1.0})"}) {
    EXPECT_EQ(ERROR_OF(answering(200, body).health()).code, "sidecar.protocol") << body;
  }
  // The outer object counts as one level, so nested(127) holds 126 arrays. That is the deepest
  // reply accepted; one more array is refused, even in a field the client does not use.
  const auto nested = [](int levels) {
    return text::concat(R"({"ok":true,"detector":"d","x":)", std::string(levels - 1, '['),
                        std::string(levels - 1, ']'), "}");
  };
  EXPECT_TRUE(answering(200, nested(127)).health().ok);
  EXPECT_EQ(ERROR_OF(answering(200, nested(128)).health()).code, "sidecar.protocol");
}

TEST_F(SidecarClientTest, SendsNothingAnywhereElse) {
  // The proxy variable names the recording server, and both exemption variables are unset so that
  // nothing excuses a loopback address. A client that obeyed the proxy would leave a request in
  // received().
  const ScopedVariable proxy("http_proxy", server.url()), exempt("no_proxy", std::nullopt),
      exempt_too("NO_PROXY", std::nullopt);
  const SidecarClient other(text::concat("http://127.0.0.1:", 1), "secret", [] { return true; });
  EXPECT_EQ(ERROR_OF(other.health()).code, "sidecar.unavailable");
  EXPECT_THAT(received(), IsEmpty()) << "went to the proxy";

  EXPECT_EQ(ERROR_OF(answering(307, "").extract("a", {})).code, "sidecar.unavailable");
  EXPECT_THAT(received(), SizeIs(1)) << "followed the redirect";

  // The server is still listening, so only the callback can stop this request. The count stays at
  // the one request recorded above.
  running = false;
  EXPECT_EQ(ERROR_OF(client.extract("a", {})).code, "sidecar.unavailable");
  EXPECT_THAT(received(), SizeIs(1)) << "went to whoever holds a dead service's port";
}

TEST_F(SidecarClientTest, KeepsItsConnectionsForItself) {
  answering(200, R"({"ok":true,"detector":"d"})");
  // A copy shares its connection with the client it was copied from, while a client built
  // separately opens its own, even with the same address and token.
  const SidecarClient other = client;
  const SidecarClient stranger(server.url(), "secret", [] { return true; });
  for (const SidecarClient* user : std::array<const SidecarClient*, 4>{&client, &other, &stranger, &client}) {
    user->health();
  }

  // The remote port identifies a connection: requests sent over the same one show the same port.
  const auto ports = lists::map(received(), &httplib::Request::remote_port);
  ASSERT_THAT(ports, SizeIs(4));
  EXPECT_THAT(ports, ElementsAre(ports[0], ports[0], testing::Ne(ports[0]), ports[0]));

  std::vector<std::future<int>> together;
  for (int i = 0; i < 4; ++i) {
    // Four threads make 25 calls each through one client. An exception thrown in a thread comes
    // out of get() below, and a wrong answer lowers the sum.
    together.push_back(std::async(std::launch::async, [&] {
      int ready = 0;
      for (int j = 0; j < 25; ++j) ready += client.health().ok;
      return ready;
    }));
  }
  for (auto& user : together) EXPECT_EQ(user.get(), 25);
}

// Each request's clock runs from connecting to the end of its answer.
TEST(SidecarTimeLimits, AreBriefButLongerForLengthyWork) {
  // Declared before the server because a handler waits on it.
  std::counting_semaphore<> finish{0};
  test::LoopbackServer slow{[&](httplib::Server& routes) {
    const auto late = [](const httplib::Request&, httplib::Response& response) {
      // 600ms is over the brief limit of 300ms and well under the lengthy one of 5s, so the same
      // delay fails health and passes extract.
      std::this_thread::sleep_for(600ms);
      response.set_content(R"({"kind":"txt","pages":[]})", "application/json");
    };
    routes.Get("/health", late).Post("/extract", late);
    routes.Post("/detect", [&](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("application/json", [&](size_t, httplib::DataSink& sink) {
        // One byte gets the status and headers to the client in time, and the rest is held back.
        // The client then fails while reading the body, which is a different error from no status
        // at all.
        sink.write("{", 1);
        finish.try_acquire_for(5s);
        return false;
      });
    });
  }};
  SidecarClient client(slow.url(), "t", [] { return true; }, {.brief = 300ms, .lengthy = 5s});

  EXPECT_EQ(ERROR_OF(client.health()).code, "sidecar.unavailable") << "the status came too late";
  EXPECT_EQ(ERROR_OF(client.detect("a", Sensitivity::Low, kPeople)).code, "sidecar.protocol")
      << "the body came too late";
  // Lets the detect handler end now instead of waiting out its five seconds.
  finish.release();
  EXPECT_NO_THROW(client.extract("a.txt", {}));
}

class SidecarProcessTest : public testing::Test {
 protected:
  // A program that notes how it was started, and then becomes the real service.
  fs::path recorder(const fs::path& name) {
    // The script writes to a relative path, so finding the file in the folder also proves which
    // working directory the service was given. Its exec keeps the pid, so the process that was
    // started is the service itself.
    const fs::path script = test::write_file(
        folder / name, text::concat("#!/bin/sh\n(env; echo \"ARGS=$*\") >started\nexec '",
                                    (bundled().value() / "sidecar/tw-sidecar").string(), "'\n"));
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }

  std::string started() { return test::read_file(folder / "started"); }

  // The one child of this process, the service that a slot started.
  static pid_t service_pid() {
    std::vector<pid_t> children;
    // Linux lists children under the thread that started them, and a slot may start the service
    // from another thread, so each thread's list is read.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
      std::ifstream listed(task.path() / "children");
      for (pid_t child; listed >> child;) children.push_back(child);
    }
    EXPECT_THAT(children, SizeIs(1));
    return children.empty() ? 0 : children.front();
  }

  test::TempFolder folder;
};

TEST_F(SidecarProcessTest, StartsTheInstalledServiceWithItsEnvironment) {
  recorder("sidecar/tw-sidecar");
  const auto service = SidecarProcess::spawn_bundled(folder.path(), folder / "data/machine.json");

  EXPECT_THAT(service.token, testing::MatchesRegex("[0-9a-f]{64}"));
  const std::string root = folder.path();
  for (const std::string& line :
       {"TW_TOKEN=" + service.token, "TW_PORT=" + service.base.substr(service.base.rfind(':') + 1),
        "TW_MODELS_DIR=" + root + "/models", "TW_LLAMA_SERVER=" + root + "/llama/llama-server",
        "TW_TESSERACT=" + root + "/tesseract/tesseract", "TESSDATA_PREFIX=" + root + "/tesseract/tessdata",
        std::string("TW_APP_VERSION=0.1.1"), std::string("PYTHONUNBUFFERED=1")}) {
    // The line break makes the whole value count: a longer value that merely begins like the
    // expected one would not match.
    EXPECT_THAT(started(), HasSubstr(line + "\n"));
  }
  EXPECT_TRUE(files::is_file(folder / "data/machine.json"));
}

TEST_F(SidecarProcessTest, FindsAndStartsADevelopmentService) {
  const fs::path python = recorder("sidecar/.venv/bin/python");
  const ScopedVariable named("TW_SIDECAR_PYTHON", python), no_root("TW_SIDECAR_ROOT", std::nullopt);
  EXPECT_EQ(locate()->root, folder.path());
  SidecarProcess::spawn_remembering(*locate(), std::nullopt);
  EXPECT_THAT(started(), AllOf(HasSubstr("ARGS=-m sidecar\n"), Not(HasSubstr("TW_APP_VERSION")),
                               Not(HasSubstr("TW_MODELS_DIR"))));

  // The root is normally the folder that holds sidecar/.venv/bin/python. This path has too few
  // folders above it for that, so the root falls back to the current one.
  const ScopedVariable shallow("TW_SIDECAR_PYTHON", "/usr/bin/env");
  EXPECT_EQ(locate()->root, ".");
  const ScopedVariable root("TW_SIDECAR_ROOT", "/no/such/folder");
  // An explicit root wins and is returned even if no such folder exists.
  EXPECT_EQ(locate()->root, "/no/such/folder");
}

#ifdef NDEBUG
TEST_F(SidecarProcessTest, RunsNothingThatWasPlantedInTheWorkingFolder) {
  recorder("sidecar/.venv/bin/python");
  const ScopedVariable missing("TW_SIDECAR_PYTHON", "/no/such/file");
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  // EXPECT rather than ASSERT, so that a failure still reaches the line that puts the working
  // folder back.
  EXPECT_FALSE(locate());
  fs::current_path(before);
}
#endif

TEST_F(SidecarProcessTest, ReportsWhyAStartFailed) {
  // With an hour allowed, the first two failures must be noticed for what they are; only the
  // third, a program that runs but never reports ready, may end by the time limit.
  EXPECT_EQ(ERROR_OF(SidecarProcess::start({"/no/such/program"}, 1h)).code, "sidecar.spawn");
  EXPECT_EQ(ERROR_OF(SidecarProcess::start({"false"}, 1h)).code, "sidecar.exited");
  EXPECT_EQ(ERROR_OF(SidecarProcess::start({"sleep", {"600"}}, 1ms)).text(),
            "sidecar.unavailable: The local detection service did not start in time.");
}

TEST_F(SidecarProcessTest, ClientsFailOnceTheServiceIsGone) {
  std::optional service = SidecarProcess::spawn_bundled(*bundled(), std::nullopt);
  const SidecarClient client = service->client();
  const pid_t pid = service->child->pid();
  service.reset();
  // Signal 0 delivers nothing and only asks whether the process exists. One that had ended but was
  // not yet reaped would still count as existing.
  EXPECT_NE(kill(pid, 0), 0);
  EXPECT_EQ(ERROR_OF(client.health()).code, "sidecar.unavailable");
}

// As when the computer has stopped it: it still runs, and answers nothing.
TEST_F(SidecarProcessTest, AServiceThatMissesItsHealthCheckIsEndedAndStartedAgain) {
  // A check every 200ms that may take 1s finds a hung service within a few seconds, which the 5s
  // bound below relies on.
  Slot slot(Clock::system(), {.every = 200ms, .within = 1s});
  SidecarClient first = slot.client(std::nullopt);
  const pid_t hung = service_pid();
  kill(hung, SIGSTOP);

  const auto asked = std::chrono::steady_clock::now();
  const AppError error = ERROR_OF(first.detect("Ann Lee", Sensitivity::Low, kPeople));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s) << "not the request's own time limit";
  EXPECT_EQ(error.text(),
            "sidecar.unavailable: The local detection service stopped, so this was not done. It is started "
            "again when you try again.");

  // Asking the slot again is what starts the new service; the client obtained earlier belongs to
  // the old one.
  EXPECT_TRUE(slot.client(std::nullopt).health().ok);
  EXPECT_NE(kill(hung, 0), 0) << "ended and reaped";
  EXPECT_NE(service_pid(), hung);
}

TEST_F(SidecarProcessTest, CallersShareOneStart) {
  Slot slot;
  const auto ask = [&](const char* runner_file) { return slot.client(folder / runner_file).health().ok; };
  auto first = std::async(std::launch::async, ask, "a"), second = std::async(std::launch::async, ask, "b");
  EXPECT_TRUE(first.get() && second.get());
  // A service that times this computer writes its runner file once it has.
  for (int wait = 0; wait < 600 && slot.client(folder / "a").health().measuring; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Each caller named its own runner file, and the one start can use only one of them. Two files
  // would mean two services, none that the file was never written.
  EXPECT_NE(files::is_file(folder / "a"), files::is_file(folder / "b"));
}

}
}
