// The whole core behind standard input and output, one JSON object a line. Calls run side by side.
//
//   in   {"id":1,"cmd":"vault_open","payload":{"args":{...}}}
//   in   {"dialog":"/some/path"}    the next dialog's answer; null, or an empty queue, cancels
//   out  {"id":1,"ok":...}, {"id":1,"bytes":"<base64>"} or {"id":1,"error":...}
//   out  {"event":"<name>","payload":...}
//   out  {"dialog":{"kind":"open","title":"...","name":"..."}}
#include <unistd.h>

#include <cerrno>
#include <future>
#include <mutex>
#include <queue>

#include "base/regex.h"
#include "base/secret.h"
#include "base/text.h"
#include "commands/core.h"
#include "platform/process.h"

namespace quelmor {
namespace {

using commands::Reply;

// Calls that are piped in get their answers, but a blocked one does not outlast the input for long.
constexpr std::chrono::seconds kGraceAtEndOfInput(4);

// The lines go straight to the descriptors, past the buffers of the C and C++ libraries, which would keep
// the last commands and replies, with the text of a vault, after it has locked.
void print_line(std::string line) {
  static std::mutex one_at_a_time;
  line += '\n';
  const std::scoped_lock lock(one_at_a_time);
  for (size_t written = 0; written < line.size();) {
    const ssize_t size = ::write(STDOUT_FILENO, line.data() + written, line.size() - written);
    if (size < 0 && errno == EINTR) continue;
    if (size <= 0) return;  // no one reads any more
    written += static_cast<size_t>(size);
  }
}

// The lines of standard input. What has been taken is wiped; what the string leaves as it grows is wiped as
// it is freed.
class LineReader {
 public:
  ~LineReader() { wipe(unread_.data(), unread_.capacity()); }

  // Without the line break; none once the input has ended.
  std::optional<std::string> next() {
    for (size_t searched = 0;;) {
      if (const size_t end = unread_.find('\n', searched); end != std::string::npos) {
        std::string line = unread_.substr(0, end);
        wipe(unread_.data(), end + 1);
        unread_.erase(0, end + 1);
        return line;
      }
      searched = unread_.size();
      char block[1 << 16];
      const ssize_t size = ::read(STDIN_FILENO, block, sizeof block);
      if (size < 0 && errno == EINTR) continue;
      if (size <= 0) {
        wipe(block, sizeof block);
        if (unread_.empty()) return std::nullopt;
        return std::exchange(unread_, {});
      }
      unread_.append(block, static_cast<size_t>(size));
      wipe(block, sizeof block);
    }
  }

 private:
  std::string unread_;
};

void print_reply(const std::string& id, const Reply& reply) {
  if (reply.kind == Reply::Kind::Bytes) {
    print_line(text::concat(R"({"id":)", id, R"(,"bytes":")", to_base64(bytes_of(reply.body)), "\"}"));
  } else {
    print_line(text::concat(R"({"id":)", id, reply.kind == Reply::Kind::Json ? R"(,"ok":)" : R"(,"error":)",
                            reply.body, "}"));
  }
}

class LineShell final : public Shell {
 public:
  void queue_answer(std::optional<std::string> path) { answers_.lock()->push(std::move(path)); }

  void emit(std::string_view event, const json::Value& payload) override {
    print_line(json::dump(json::Object{{"event", event}, {"payload", payload}}));
  }

  std::optional<fs::path> ask(const Dialog& dialog) override {
    auto answers = answers_.lock();
    print_line(json::dump(json::Object{{"dialog", json::encode(dialog)}}));
    if (answers->empty()) return std::nullopt;
    const auto path = std::move(answers->front());
    answers->pop();
    return path ? std::optional(dialog.completed(*path)) : std::nullopt;
  }

  std::optional<fs::path> find_data_folder() override { return xdg_data_folder(); }

 private:
  Guarded<std::queue<std::optional<std::string>>> answers_;
};

// So that even a line which is not JSON gets its answer.
std::string id_in_unreadable(std::string_view line) {
  static const Regex kId(R"("id"\s*:\s*(0|[1-9][0-9]*))");
  const std::string readable = text::repaired(line);
  const auto match = kId.find(readable);
  return std::string(match ? match->group(1)->text : "null");
}

void take_line(commands::Core& core, LineShell& shell, std::string_view line) {
  try {
    const json::Value message = json::parse(line);
    if (const json::Value* answer = message.find("dialog")) {
      return shell.queue_answer(json::decode<std::optional<std::string>>(*answer));
    }
    core.call(std::string(message["cmd"].text()), json::dump(message["payload"]),
              [id = json::dump(message["id"])](Reply reply) { print_reply(id, reply); });
  } catch (const json::Error& error) {
    print_reply(id_in_unreadable(line), Reply::refusal("The call could not be read (" + error.reason + ")."));
  }
}

}
}

int main() {
  using namespace quelmor;
  process::keep_memory_private();
  LineShell shell;
  commands::Core core(shell);
  LineReader input;
  while (auto line = input.next()) {
    if (!text::is_blank(*line)) take_line(core, shell, *line);
  }
  const auto idle = std::async(std::launch::async, [&] { core.state().tasks().wait_until_idle(); });
  idle.wait_for(kGraceAtEndOfInput);
  std::_Exit(0);
}
