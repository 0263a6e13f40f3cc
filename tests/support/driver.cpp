/*
 * Runs a program as a child and exchanges lines of JSON with it over one socket pair, which is
 * both its input and its output. A command is numbered and sent, and its reply is found by that
 * number among the lines that arrive. Bytes read past the wanted line stay buffered for the next
 * read. The pid is 0 once the child has been waited for.
 */
#include "support/driver.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <csignal>

#include "base/text.h"
#include "support/test_core.h"

namespace quelmor::test {

Driver::Driver(std::string program) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw std::runtime_error("no socket pair");
  socket_ = files::Descriptor(ends[0]);
  // Closed when the constructor returns, as the child has its own copies. Left open here, it would
  // keep read() from seeing the end of the output.
  const files::Descriptor child_end(ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  OnExit release([&] { posix_spawn_file_actions_destroy(&actions); });
  posix_spawn_file_actions_adddup2(&actions, child_end.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, child_end.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (home_ / "stderr").c_str(), O_WRONLY | O_CREAT,
                                   0600);

  const ScopedVariable home("HOME", home_.path());
  const ScopedVariable data("XDG_DATA_HOME", std::nullopt);
  char* arguments[] = {program.data(), nullptr};
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments, environ) != 0) {
    throw std::runtime_error("could not start " + program);
  }
}

json::Value Driver::call(std::string_view command, const json::Object& args) {
  const json::Value id = start(command, args);
  // Lines with other ids are dropped on the way, so the reply to an earlier start() must be read
  // before the next call().
  const json::Value reply = read_until([&](const json::Value& line) { return line["id"] == id; });
  if (const json::Value* failure = reply.find("error")) throw_failure(*failure);
  if (reply.find("bytes")) return chars_of(from_base64(reply["bytes"].text()).value());
  return reply["ok"];
}

int Driver::start(std::string_view command, const json::Object& args) {
  send_line(json::dump(
      json::Object{{"id", ++last_id_}, {"cmd", command}, {"payload", json::Object{{"args", args}}}}));
  return last_id_;
}

void Driver::send_line(std::string_view line) {
  const std::string whole = text::concat(line, '\n');
  if (::send(socket_.get(), whole.data(), whole.size(), MSG_NOSIGNAL) != std::ssize(whole)) {
    throw std::runtime_error("the driver takes no input");
  }
}

json::Value Driver::read_until(const std::function<bool(const json::Value&)>& test) {
  for (size_t searched = 0;;) {
    if (const size_t end = unread_.find('\n', searched); end != std::string::npos) {
      json::Value line = json::parse(std::string_view(unread_).substr(0, end));
      unread_.erase(0, end + 1);
      searched = 0;
      if (test(line)) return line;
      continue;
    }
    char buffer[1 << 16];
    const ssize_t size = ::read(socket_.get(), buffer, sizeof buffer);
    if (size <= 0) throw std::runtime_error("the driver's output ended: " + standard_error());
    // Only new bytes are searched: with 2 bytes held and no line end among them, the next search
    // begins at 2.
    searched = unread_.size();
    unread_.append(buffer, size);
  }
}

void Driver::kill() {
  // A pid of 0 would send the signal to this process's own group.
  if (pid_ == 0) return;
  ::kill(pid_, SIGKILL);
  finish();
}

// The status is as waitpid gives it: an exit code of 1 reads as 256, and a death by SIGKILL as 9.
int Driver::finish() {
  ::shutdown(socket_.get(), SHUT_WR);
  int status = 0;
  ::waitpid(std::exchange(pid_, 0), &status, 0);
  return status;
}

double Driver::megabytes(std::string_view figure) const {
  const std::string status = read_file(text::concat("/proc/", pid_, "/status"));
  // From "VmRSS: 2048 kB" the second word is taken, so the result is 2.
  const auto words = text::words(std::string_view(status).substr(status.find(figure)));
  return text::to_number<double>(words.at(1)).value() / 1024;
}

}
