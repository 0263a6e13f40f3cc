#include "platform/process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <future>

#include "base/files.h"

namespace quelmor::process {
namespace {

using files::Descriptor;

// What becomes the child's standard input, output and error; a negative one is inherited.
using Redirects = std::array<int, 3>;
constexpr Redirects kInherited{-1, -1, -1};

enum class Lifetime { ends_with_thread, independent };

struct Pipe {
  Pipe() {
    std::array<int, 2> ends;
    if (pipe2(ends.data(), O_CLOEXEC) != 0) return;
    reader = Descriptor(ends[0]);
    writer = Descriptor(ends[1]);
  }

  // Everything that other processes write, until the last of them closes its end.
  std::string drain() {
    writer = Descriptor();
    std::string bytes;
    std::array<char, 64 * 1024> block;
    for (;;) {
      const ssize_t count = TEMP_FAILURE_RETRY(read(reader.get(), block.data(), block.size()));
      if (count <= 0) return bytes;
      bytes.append(block.data(), static_cast<size_t>(count));
    }
  }

  Descriptor reader, writer;
};

std::vector<std::string> environment_of(const Command& command) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    if (!command.env.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
  }
  for (const auto& [name, value] : command.env) {
    if (value) variables.push_back(name + '=' + *value);
  }
  return variables;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs between fork and exec, where nothing may allocate or lock.
bool prepare_child(const Command& command, const Redirects& redirects) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  for (int target = 0; const int fd : redirects) {
    if (fd >= 0 && dup2(fd, target) < 0) return false;
    ++target;
  }
  close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  return command.folder.empty() || chdir(command.folder.c_str()) == 0;
}

void reap(pid_t pid) {
  TEMP_FAILURE_RETRY(waitpid(pid, nullptr, 0));
}

// Leaves the child unreaped, so that its process id cannot pass to another program.
siginfo_t await_end(pid_t pid, int flags = 0) {
  siginfo_t info{};
  TEMP_FAILURE_RETRY(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | flags));
  return info;
}

std::optional<pid_t> spawn(const Command& command, const Redirects& redirects, Lifetime lifetime) {
  std::vector<std::string> args{command.program.string()};
  args.insert(args.end(), command.args.begin(), command.args.end());
  std::vector<std::string> env = environment_of(command);
  const std::vector<char*> argv = pointers_to(args), envp = pointers_to(env);

  Pipe failure;  // a successful exec closes it unwritten
  if (failure.reader.get() < 0) return std::nullopt;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    const bool tied =
        lifetime == Lifetime::independent || (prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent);
    if (tied && prepare_child(command, redirects)) execvpe(argv[0], argv.data(), envp.data());
    _exit(write(failure.writer.get(), "!", 1) == 1 ? 126 : 127);
  }
  if (failure.drain().empty()) return pid;
  reap(pid);
  return std::nullopt;
}

bool fill(const Descriptor& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = TEMP_FAILURE_RETRY(write(file.get(), bytes.data(), bytes.size()));
    if (count < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(count));
  }
  return lseek(file.get(), 0, SEEK_SET) == 0;
}

}

void keep_memory_private() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  prctl(PR_SET_DUMPABLE, 0);
}

// The kernel kills a child when the *thread* that started it ends, and the caller's may end at any
// time. So each child is started by a thread of its own, which lives as long as the child does.
std::unique_ptr<Child> Child::start(const Command& command) {
  std::unique_ptr<Child> child(new Child);
  std::packaged_task start([&] { return spawn(command, kInherited, Lifetime::ends_with_thread); });
  const std::shared_future started = start.get_future().share();
  child->parent_thread_ = std::jthread([start = std::move(start), started]() mutable {
    start();
    if (const auto pid = started.get()) await_end(*pid);
  });
  if (!started.get()) return nullptr;
  child->pid_ = *started.get();
  return child;
}

Child::~Child() {
  if (pid_ < 0) return;
  kill(pid_, SIGKILL);
  parent_thread_.join();
  reap(pid_);
}

bool Child::running() const {
  return await_end(pid_, WNOHANG).si_pid == 0;
}

std::optional<Outcome> run(const Command& command, std::string_view input) {
  const Descriptor source(memfd_create("input", MFD_CLOEXEC));
  const Descriptor nowhere(open("/dev/null", O_WRONLY | O_CLOEXEC));
  Pipe output;
  if (nowhere.get() < 0 || output.reader.get() < 0 || !fill(source, input)) return std::nullopt;
  const auto pid =
      spawn(command, {source.get(), output.writer.get(), nowhere.get()}, Lifetime::ends_with_thread);
  if (!pid) return std::nullopt;

  Outcome outcome{std::nullopt, output.drain()};
  const siginfo_t end = await_end(*pid);
  reap(*pid);
  if (end.si_code == CLD_EXITED) outcome.exit_code = end.si_status;
  return outcome;
}

bool launch(const Command& command) {
  const auto pid = spawn(command, kInherited, Lifetime::independent);
  if (pid) std::thread(reap, *pid).detach();
  return pid.has_value();
}

}
