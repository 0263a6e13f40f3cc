// quelmor-e2e: the application, except that WebDriver may steer it and that its file dialogs are scripted.
// It has five commands more than the application; harness/app.ts calls them.

#include <deque>

#include "commands/core.h"
#include "db/connection.h"
#include "shell/glib.h"
#include "shell/window.h"

namespace quelmor::test {
namespace {

using commands::Reply;

// Plays the user at the file dialogs. obey queues the answers and ask takes them in the order they
// came, so a test must queue an answer before the dialog opens. The mutex guards the queue and the
// record of dialogs that both share.
class ScriptedWindow : public shell::Window {
 public:
  ScriptedWindow() : Window(shell::Control::WebDriver) {
    WebKitWebContext* context = webkit_web_view_get_context(view());
    webkit_web_context_set_automation_allowed(context, true);
    shell::connect(context, "automation-started", [this](WebKitAutomationSession* session) {
      const Handle<WebKitApplicationInfo, webkit_application_info_unref> info(webkit_application_info_new());
      webkit_automation_session_set_application_info(session, info.get());
      // WebDriver is handed the window's own view, so it steers the page the application shows.
      shell::connect(session, "create-web-view", [this] { return view(); });
    });
  }

  std::optional<fs::path> ask(const Dialog& dialog) override {
    const std::lock_guard lock(mutex_);
    asked_.push_back(dialog);
    // With no answer queued the dialog counts as cancelled, just as it does when the queued answer
    // is null.
    if (answers_.empty()) return std::nullopt;
    const auto answer = answers_.front();
    answers_.pop_front();
    return answer ? std::optional(dialog.completed(*answer)) : std::nullopt;
  }

  Reply obey(std::string_view command, const json::Value& args) {
    const std::lock_guard lock(mutex_);
    if (command == "test|dialogs") return {Reply::Kind::Json, json::write(asked_)};
    if (command == "test|echo_bytes") return {Reply::Kind::Bytes, std::string(args.text())};
    if (command == "test|answer_dialog") answers_.push_back(json::decode<std::optional<std::string>>(args));
    // The lock is held while the event goes out, so nothing that emit calls directly may come back
    // to ask or obey.
    if (command == "test|emit") emit(args["event"].text(), args["payload"]);
    return {Reply::Kind::Json, "null"};
  }

 private:
  std::mutex mutex_;
  std::deque<std::optional<std::string>> answers_;
  std::vector<Dialog> asked_;
};

}
}

int main() {
  using namespace quelmor;
  test::ScriptedWindow window;
  commands::Core core(window);
  // Names without the "test|" prefix go to the core. "test|sql" is handled here because it needs
  // the core's state, and the rest goes to the window.
  window.run([&](const std::string& name, std::string payload, shell::OnReply on_reply) {
    if (!name.starts_with("test|")) return core.call(name, std::move(payload), std::move(on_reply));
    // Alters the open vault's rows behind the core's back, as a damaged or tampered file would.
    if (name == "test|sql") try {
        const auto args = json::parse(payload)["args"];
        core.state().with_conn([&](db::Connection& conn) { conn.execute_script(args.text()); });
        return on_reply({commands::Reply::Kind::Json, "null"});
      } catch (const AppError& error) {
        return on_reply(commands::Reply::refusal(error.what()));
      }
    on_reply(window.obey(name, json::parse(payload)["args"]));
  });
}
