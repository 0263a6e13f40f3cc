// The application's one window: the Shell made of GTK and WebKitGTK.
#pragma once

#include "app/shell.h"
#include "shell/bridge.h"
#include "shell/web_view.h"

namespace quelmor::shell {

// Made and run on the main thread.
class Window : public Shell {
 public:
  // Ends the process, with a line on standard error, when there is no built-in page or no display.
  explicit Window(Control control = Control::User);

  // Shows the page and runs the event loop. Closing the window ends the process then and there: the vault
  // bears that at any moment, whereas waiting for the commands that are running could take many minutes.
  [[noreturn]] void run(CommandHandler handler);

  void emit(std::string_view event, const json::Value& payload) override;
  std::optional<fs::path> ask(const Dialog& dialog) override;
  std::optional<fs::path> find_data_folder() override { return xdg_data_folder(); }
  void forget_vault() override { events_.forget_answers(); }

 protected:
  WebKitWebView* view() const { return view_; }

 private:
  const PageFiles files_;
  EventRouter events_;
  WebKitWebView* view_;
  GtkWindow* window_;
};

}
