// GLib's objects and main loop, in C++ terms.
#pragma once

#include <glib-object.h>

#include <functional>

#include "base/scope.h"

namespace quelmor::shell {

template <class T>
using Object = Handle<T, g_object_unref>;

using OwnedText = Handle<char, g_free>;

// GLib's null text is empty.
inline std::string_view view_of(const char* text) {
  return text ? text : "";
}

// Runs the task in the window's event loop, after those posted before it. For any thread.
inline void post(std::function<void()> task) {
  using Task = decltype(task);
  const auto run = [](void* task) {
    (*static_cast<Task*>(task))();
    return G_SOURCE_REMOVE;
  };
  g_idle_add_full(G_PRIORITY_DEFAULT, run, new Task(std::move(task)),
                  [](void* task) { delete static_cast<Task*>(task); });
}

// Connects a lambda whose parameters and result are exactly the signal's, less its sender. The lambda lives
// as long as the sender.
template <class Handler>
void connect(void* sender, const char* signal, Handler handler) {
  const auto callback = []<class Result, class... Arguments>(Result (Handler::*)(Arguments...) const) {
    return +[](void*, Arguments... arguments, Handler* self) -> Result { return (*self)(arguments...); };
  }(&Handler::operator());
  g_signal_connect_data(
      sender, signal, G_CALLBACK(callback), new Handler(std::move(handler)),
      [](void* self, GClosure*) { delete static_cast<Handler*>(self); }, G_CONNECT_DEFAULT);
}

}
