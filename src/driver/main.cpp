// The whole core behind standard input and output, one JSON object a line. Calls run side by side.
//
//   in   {"id":1,"cmd":"vault_open","payload":{"args":{...}}}
//   in   {"dialog":"/some/path"}    the next dialog's answer; null, or an empty queue, cancels
//   out  {"id":1,"ok":...}, {"id":1,"bytes":"<base64>"} or {"id":1,"error":...}
//   out  {"event":"<name>","payload":...}
//   out  {"dialog":{"kind":"open","title":"...","name":"..."}}
#include <cstdio>
#include <future>
#include <iostream>
#include <queue>

#include "base/regex.h"
#include "base/text.h"
#include "commands/core.h"
#include "platform/process.h"

namespace quelmor {
namespace {

using commands::Reply;

// Calls that are piped in get their answers, but a blocked one does not outlast the input for long.
constexpr std::chrono::seconds kGraceAtEndOfInput(4);

void print_line(std::string line) {
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);  // one call is never interleaved with another
  std::fflush(stdout);
}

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
  std::ios::sync_with_stdio(false);
  LineShell shell;
  commands::Core core(shell);
  for (std::string line; std::getline(std::cin, line);) {
    if (!text::is_blank(line)) take_line(core, shell, line);
  }
  const auto idle = std::async(std::launch::async, [&] { core.state().tasks().wait_until_idle(); });
  idle.wait_for(kGraceAtEndOfInput);
  std::_Exit(0);
}
