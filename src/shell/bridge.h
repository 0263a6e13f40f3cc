// Answers what the web view asks of the program's own origin.
//
//   GET  /<path>           a file of the page, under the content security policy
//   POST /command/<name>   a command, with its payload as the body. The answer is 200 with JSON or raw bytes,
//                          or 400 with the failure as JSON
//
// Two commands are the shell's own: "plugin:event|listen" and "plugin:event|unlisten".
#pragma once

#include <webkit2/webkit2.h>

#include "commands/dispatcher.h"
#include "shell/event_router.h"
#include "shell/page_files.h"

namespace quelmor::shell {

// Must return at once. `on_reply` is called once, from any thread.
using OnReply = std::function<void(commands::Reply)>;
using CommandHandler = std::function<void(const std::string& name, std::string payload, OnReply on_reply)>;

// For the window's thread only.
class Bridge {
 public:
  // Serves the view from now on, so it must last as long as the event loop runs.
  Bridge(WebKitWebView* view, const PageFiles& files, EventRouter& events, CommandHandler handler);
  Bridge(const Bridge&) = delete;

 private:
  void serve(WebKitURISchemeRequest* request);
  void call(const std::string& name, std::string payload, OnReply on_reply);

  const PageFiles& files_;
  EventRouter& events_;
  CommandHandler handler_;
};

// Raises the DOM event "quelmor-event" in the page. `payload` is JSON.
void send_event(WebKitWebView* view, const std::string& event, const std::string& payload);

}
