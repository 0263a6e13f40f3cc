/*
 * Runs the file reader in processes forked from one that already waits. start_warm_reader must
 * come first: it forks the waiting process and keeps the socket to it in `waiting`.
 * read_in_warm_worker sends the words and three descriptors over that socket; the waiting process
 * forks a watcher, and the watcher a worker that calls worker_main. Output returns through a pipe,
 * the worker's end through a reply socket. An empty result means that no outcome was obtained this
 * way.
 */
#include "extract/warm_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

#include "base/files.h"
#include "extract/worker.h"

namespace quelmor::sidecar {
namespace {

using files::Descriptor;

// The files of one request: the worker's standard input and output, and where its end is told.
enum Passed { kInput, kOutput, kReply, kPassedCount };

constexpr size_t kMostWordBytes = 4096;

// The service's end of the socket to the waiting process; -1 when there is none.
int waiting = -1;

// A worker's end as the service learns it: its exit code, or -1 when a signal ended it.
using End = int;

bool send_request(int socket, std::string_view words, const std::array<int, kPassedCount>& files) {
  iovec data{const_cast<char*>(words.data()), words.size()};
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(files))> control{};
  msghdr message{
      .msg_iov = &data, .msg_iovlen = 1, .msg_control = control.data(), .msg_controllen = control.size()};
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(files));
  std::memcpy(CMSG_DATA(header), files.data(), sizeof(files));
  // SCM_RIGHTS gives the receiver duplicates of the descriptors, so the service may close its own
  // after this. MSG_NOSIGNAL turns a vanished receiver into a failed send rather than a SIGPIPE.
  return TEMP_FAILURE_RETRY(sendmsg(socket, &message, MSG_NOSIGNAL)) == static_cast<ssize_t>(words.size());
}

// False when the service has gone.
bool receive_request(int socket, std::string& words, std::array<int, kPassedCount>& files) {
  words.assign(kMostWordBytes, '\0');
  iovec data{words.data(), words.size()};
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(files))> control{};
  msghdr message{
      .msg_iov = &data, .msg_iovlen = 1, .msg_control = control.data(), .msg_controllen = control.size()};
  const ssize_t count = TEMP_FAILURE_RETRY(recvmsg(socket, &message, MSG_CMSG_CLOEXEC));
  if (count <= 0) return false;
  words.resize(static_cast<size_t>(count));
  files.fill(-1);
  const cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (header && header->cmsg_type == SCM_RIGHTS && header->cmsg_len == CMSG_LEN(sizeof(files))) {
    std::memcpy(files.data(), CMSG_DATA(header), sizeof(files));
  }
  return true;
}

// Between fork and the reader, in a process of one thread.
[[noreturn]] void become_worker(std::string& words, const std::array<int, kPassedCount>& files) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int nowhere = open("/dev/null", O_WRONLY);
  if (dup2(files[kInput], STDIN_FILENO) < 0 || dup2(files[kOutput], STDOUT_FILENO) < 0 ||
      dup2(nowhere, STDERR_FILENO) < 0) {
    _exit(EXIT_FAILURE);
  }
  // Without this the worker would also hold the reply socket and the spare copies of its input and
  // output.
  close_range(STDERR_FILENO + 1, ~0U, 0);
  std::vector<char*> argv;
  for (char* word = words.data(); word < words.data() + words.size(); word += std::strlen(word) + 1) {
    argv.push_back(word);
  }
  _exit(worker_main(argv));
}

// Forks the worker and waits for it, so that the waiting process itself never waits.
[[noreturn]] void watch_worker(std::string& words, const std::array<int, kPassedCount>& files) {
  // A fork clears this setting, so each process of the chain asks for it again.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // SIGCHLD is inherited as ignored; left so, the kernel would reap the worker and waitpid could
  // not learn its exit code.
  signal(SIGCHLD, SIG_DFL);
  const pid_t worker = fork();
  if (worker == 0) become_worker(words, files);
  close(files[kInput]);
  close(files[kOutput]);
  int status = 0;
  End end = -1;
  if (worker > 0 && TEMP_FAILURE_RETRY(waitpid(worker, &status, 0)) == worker && WIFEXITED(status)) {
    end = WEXITSTATUS(status);
  }
  // Told apart from a signal's -1: no worker ran, so the service returns nothing instead of an
  // outcome.
  if (worker < 0) end = -2;
  _exit(write(files[kReply], &end, sizeof(end)) == sizeof(end) ? EXIT_SUCCESS : EXIT_FAILURE);
}

[[noreturn]] void wait_for_files(int socket) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The watchers are reaped by the kernel.
  signal(SIGCHLD, SIG_IGN);
  std::string words;
  std::array<int, kPassedCount> files;
  while (receive_request(socket, words, files)) {
    if (std::ranges::find(files, -1) == files.end() && fork() == 0) {
      close(socket);
      watch_worker(words, files);
    }
    // The waiting process lets go of its copies in every case. When nothing was forked, this
    // leaves no writer, so the service sees both output and reply end.
    for (const int file : files) {
      if (file >= 0) close(file);
    }
  }
  _exit(EXIT_SUCCESS);
}

}

void start_warm_reader() {
  std::array<int, 2> ends;
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends.data()) != 0) return;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // With a copy of the service's end open here, receive_request would never see the service go.
    close(ends[0]);
    // Its words are in this process's memory still; the workers have no use for them.
    if (char* token = getenv("TW_TOKEN")) explicit_bzero(token, std::strlen(token));
    unsetenv("TW_TOKEN");
    if (getppid() != parent) _exit(EXIT_SUCCESS);
    wait_for_files(ends[1]);
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return;
  }
  waiting = ends[0];
}

std::optional<process::Outcome> read_in_warm_worker(std::span<const std::string> words,
                                                    std::string_view input) {
  if (waiting < 0) return std::nullopt;
  std::string joined;
  for (const std::string& word : words) joined.append(word).push_back('\0');
  if (joined.size() > kMostWordBytes) return std::nullopt;

  // A memory file takes the whole input before anyone reads; a pipe would block once full.
  const Descriptor source(memfd_create("input", MFD_CLOEXEC));
  std::array<int, 2> output_ends, reply_ends;
  if (source.get() < 0 || pipe2(output_ends.data(), O_CLOEXEC) != 0) return std::nullopt;
  const Descriptor output(output_ends[0]);
  Descriptor output_writer(output_ends[1]);
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, reply_ends.data()) != 0) return std::nullopt;
  const Descriptor reply(reply_ends[0]);
  Descriptor reply_writer(reply_ends[1]);
  for (std::string_view rest = input; !rest.empty();) {
    const ssize_t count = TEMP_FAILURE_RETRY(write(source.get(), rest.data(), rest.size()));
    if (count < 0) return std::nullopt;
    rest.remove_prefix(static_cast<size_t>(count));
  }
  // The worker's descriptor shares this file offset and would otherwise start at the end.
  if (lseek(source.get(), 0, SEEK_SET) != 0) return std::nullopt;
  if (!send_request(waiting, joined, {source.get(), output_writer.get(), reply_writer.get()})) {
    return std::nullopt;
  }
  // If the service kept a writing end itself, the read loop below would never meet the end of the
  // output.
  output_writer = Descriptor();
  reply_writer = Descriptor();

  process::Outcome outcome;
  std::array<char, 64 * 1024> block;
  // Output comes before the reply: a worker that fills the pipe cannot exit until it is read, and
  // the watcher reports only after that exit.
  for (ssize_t count; (count = TEMP_FAILURE_RETRY(read(output.get(), block.data(), block.size()))) > 0;) {
    outcome.output.append(block.data(), static_cast<size_t>(count));
  }
  End end = -2;
  if (TEMP_FAILURE_RETRY(read(reply.get(), &end, sizeof(end))) != sizeof(end) || end == -2)
    return std::nullopt;
  // After a signal `end` is -1: no exit code is stored, but the output read so far is still
  // returned.
  if (end >= 0) outcome.exit_code = end;
  return outcome;
}

}
