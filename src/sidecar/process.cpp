/*
 * Finds an installed or development copy of the detection service, runs it as a child process and
 * hands it over only once it has reported itself well. Both spawn functions merely build a
 * command; start adds a port and a token, launches the child and polls it through a client like
 * those that later callers get. The record shares ownership of the child, while its clients only
 * watch it, so a client left over cannot keep the service running.
 */
#include "sidecar/process.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <thread>

#include "base/clock.h"
#include "base/error.h"
#include "base/secret.h"
#include "base/text.h"

namespace quelmor::sidecar {
namespace {

using namespace std::chrono_literals;

constexpr auto kInstalledTimeLimit = 120s;
constexpr auto kDevelopmentTimeLimit = 60s;
constexpr auto kPollPause = 100ms;

constexpr std::string_view kInstalledProgram = "sidecar/tw-sidecar";
constexpr std::string_view kInterpreter = "sidecar/.venv/bin/python";

AppError exited_error() {
  constexpr std::string_view kSite = QUELMOR_WEB_SITE;
  return {"sidecar.exited",
          text::concat("The local detection service stopped while starting, so nothing can be sent. "
                       "Installing Quelmor AI again from ",
                       kSite.empty() ? "the maker's web site" : kSite, " may fix this.")};
}

// A value that is not valid UTF-8 counts as not set.
std::optional<std::string> text_variable(const char* name) {
  auto value = files::environment(name);
  return value && text::is_utf8(*value) ? value : std::nullopt;
}

// The folder that holds "sidecar/.venv/bin/python".
fs::path root_above(fs::path interpreter) {
  // Four steps undo the four parts of the interpreter's path: "/srv/app/sidecar/.venv/bin/python"
  // passes bin, .venv and sidecar and ends at "/srv/app". A path with fewer than four parts, such
  // as "bin/python", runs out on the way and gives the working folder.
  for (int level = 0; level < 4; ++level) {
    if (!interpreter.has_relative_path()) return ".";
    interpreter = interpreter.parent_path();
  }
  return interpreter;
}

std::vector<fs::path> starting_points() {
  std::vector<fs::path> folders;
#ifndef NDEBUG
  std::error_code error;
  if (const fs::path working = fs::current_path(error); !error) folders.push_back(working);
#endif
  if (const auto program = files::own_program()) folders.push_back(program->parent_path());
  return folders;
}

void add_common_variables(process::Command& command, const std::optional<fs::path>& runner_file) {
  command.env["PYTHONUNBUFFERED"] = "1";
  // Without a runner file the service is not told the application's version either.
  if (!runner_file) return;
  command.env["TW_RUNNER_FILE"] = *runner_file;
  command.env["TW_APP_VERSION"] = QUELMOR_VERSION;
}

// While the service is starting, a refused connection is the normal case, so an error here means
// "not yet" and the polling goes on.
bool reports_ok(const SidecarClient& client) try { return client.health().ok; } catch (const AppError&) {
  return false;
}

}

std::optional<fs::path> bundled() {
  auto resources = files::resources_folder();
  return resources && files::is_file(*resources / kInstalledProgram) ? resources : std::nullopt;
}

std::optional<Development> locate() {
  // TW_SIDECAR_ROOT counts only beside a TW_SIDECAR_PYTHON that names a file. Otherwise both are
  // passed over and the folders are searched.
  if (const auto named = text_variable("TW_SIDECAR_PYTHON"); named && files::is_file(*named)) {
    return Development{*named, text_variable("TW_SIDECAR_ROOT").value_or(root_above(*named))};
  }
  for (fs::path folder : starting_points()) {
    for (;; folder = folder.parent_path()) {
      if (files::is_file(folder / kInterpreter)) return Development{folder / kInterpreter, folder};
      // Tested after the lookup, so that the topmost folder is searched too: "/opt/x" tries
      // "/opt/x", "/opt" and "/". The parent of "/" is "/" again, so without this the loop would
      // not end.
      if (!folder.has_relative_path()) break;
    }
  }
  return std::nullopt;
}

uint16_t free_loopback_port() {
  const files::Descriptor probe(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // The port is left at zero, which asks the system to choose a free one; getsockname then reads
  // the choice back into the same address.
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  auto* general = reinterpret_cast<sockaddr*>(&address);
  if (bind(probe.get(), general, size) != 0 || getsockname(probe.get(), general, &size) != 0) {
    throw AppError("sidecar.port", "No local port was available.");
  }
  return ntohs(address.sin_port);
}

std::string launch_token() {
  return to_hex(Key::random().expose(SecretAccess::granted()));  // shown to the service in its environment
}

SidecarProcess SidecarProcess::spawn_bundled(const fs::path& resources,
                                             const std::optional<fs::path>& runner_file) {
  process::Command command{.program = resources / kInstalledProgram,
                           .folder = resources,
                           .env = {{"TW_MODELS_DIR", resources / "models"},
                                   {"TW_LLAMA_SERVER", resources / "llama/llama-server"},
                                   {"TW_TESSERACT", resources / "tesseract/tesseract"},
                                   {"TESSDATA_PREFIX", resources / "tesseract/tessdata"}}};
  add_common_variables(command, runner_file);
  return start(std::move(command), kInstalledTimeLimit);
}

SidecarProcess SidecarProcess::spawn_remembering(const Development& service,
                                                 const std::optional<fs::path>& runner_file) {
  // A relative path would name another file once the child has changed to the root folder.
  std::error_code ignored;
  process::Command command{fs::absolute(service.interpreter, ignored), {"-m", "sidecar"}, service.root};
  add_common_variables(command, runner_file);
  return start(std::move(command), kDevelopmentTimeLimit);
}

SidecarProcess SidecarProcess::start(process::Command command, std::chrono::milliseconds time_limit) {
  // Between the probe and the service's bind, another socket of the machine may take the port; the service
  // then stops at once, and is tried again on another.
  constexpr int kTries = 3;
  for (int tried = 1;; ++tried) {
    const std::string port = text::concat(free_loopback_port());
    const std::string token = launch_token();
    // Each try overwrites the pair of the one before, so a child never starts with an earlier
    // try's port or token.
    command.env["TW_PORT"] = port;
    command.env["TW_TOKEN"] = token;

    SidecarProcess service{"http://127.0.0.1:" + port, token, process::Child::start(command)};
    if (!service.child) throw AppError("sidecar.spawn", "The local detection service could not be started.");
    try {
      // Each try has the whole limit to itself, so three tries of 120 seconds can add up to about
      // six minutes.
      service.wait_until_healthy(time_limit);
      return service;
    } catch (const AppError& error) {
      // Only an exit can mean that the port was lost, so a timeout goes straight to the caller.
      // Either way the record leaves its scope here and gives up its child before another try
      // begins.
      if (error.code != "sidecar.exited" || tried == kTries) throw;
    }
  }
}

void SidecarProcess::wait_until_healthy(std::chrono::milliseconds time_limit) const {
  const SidecarClient probe = client();
  const Instant deadline = Clock::system().monotonic() + time_limit;
  for (;;) {
    const bool ok = reports_ok(probe);
    // An "ok" that outlived the child came from some other program on its port.
    if (!child->running()) throw exited_error();
    if (ok) return;
    // Looked at only after a probe has failed, so a service that becomes ready at the last moment
    // still counts. A probe under way is not cut off by the deadline and may overrun it by its own
    // time limit.
    if (Clock::system().monotonic() >= deadline) {
      throw AppError("sidecar.unavailable", "The local detection service did not start in time.");
    }
    std::this_thread::sleep_for(kPollPause);
  }
}

SidecarClient SidecarProcess::client(TimeLimits limits) const {
  return {base, token,
          [watched = std::weak_ptr(child)] {
            const auto held = watched.lock();
            return held && held->running();
          },
          limits};
}

}
