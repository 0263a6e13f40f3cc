/*
 * Joins the page's files, the event router, the web view and the GTK window, and runs the main
 * loop. emit and ask may come from other threads, so they leave all work on GTK and WebKit to
 * tasks posted to that loop. An event passes from emit through the router to send_event.
 */
#include "shell/window.h"

#include <cstdlib>
#include <future>
#include <iostream>

#include "embedded/shell.h"
#include "shell/file_dialog.h"
#include "shell/glib.h"
#include "shell/origin.h"

namespace quelmor::shell {
namespace {

constexpr char kTitle[] = "Quelmor AI";
constexpr GtkRequisition kSizeAtStart{1180, 820};
constexpr GtkRequisition kMinimumSize{900, 600};
constexpr int kExitCannotStart = 101;

[[noreturn]] void fail_to_start(std::string_view what, std::string_view reason) {
  std::cerr << what << ": " << reason << '\n';
  std::exit(kExitCannotStart);
}

PageFiles built_in_page() try {
  return PageFiles(embedded::page_pack());
} catch (const std::exception& error) {
  fail_to_start("building the application context failed", error.what());
}

void start_gtk() {
  g_set_application_name(kTitle);
  if (!gtk_init_check(nullptr, nullptr)) {
    fail_to_start("the Quelmor AI window could not be created", "there is no display to open it on");
  }
  // The names of confidential files do not belong in the desktop's list of recent ones.
  g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
}

Object<GdkPixbuf> icon() {
  const std::string_view png = embedded::_32x32_png();
  const Object<GInputStream> stream(g_memory_input_stream_new_from_data(png.data(), png.size(), nullptr));
  return Object<GdkPixbuf>(gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr));
}

GtkWindow* new_window(WebKitWebView* view) {
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, kTitle);
  gtk_window_set_icon(window, icon().get());
  gtk_window_set_default_size(window, kSizeAtStart.width, kSizeAtStart.height);
  // The minimum is set on the view, as a window cannot shrink below what its child requests.
  gtk_widget_set_size_request(GTK_WIDGET(view), kMinimumSize.width, kMinimumSize.height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // The window is never destroyed: commands and events may still be on their way to it.
  connect(window, "delete-event", [](GdkEvent*) -> gboolean {
    gtk_main_quit();
    // True keeps GTK from destroying the window, its default on this event.
    return true;
  });
  return window;
}

}

Window::Window(Control control)
    : files_(built_in_page()), events_([this](const std::string& event, std::string_view payload) {
        // view_ is not set yet when this lambda is made; it is read only in the posted task, once
        // the loop runs. The payload is copied because its view ends with the call.
        post([this, event, payload = std::string(payload)] { send_event(view_, event, payload); });
      }) {
  start_gtk();
  view_ = new_web_view(xdg_data_folder(), control);
  window_ = new_window(view_);
}

void Window::run(CommandHandler handler) {
  // Registers the scheme, so it has to exist before the page's address is loaded.
  Bridge bridge(view_, files_, events_, std::move(handler));
  webkit_web_view_load_uri(view_, kPageAddress);
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  gtk_window_present(window_);
  gtk_main();
  // Runs no destructors, so threads still at work do not find the window or the bridge gone.
  std::_Exit(EXIT_SUCCESS);
}

void Window::emit(std::string_view event, const json::Value& payload) {
  events_.emit(std::string(event), json::dump(payload));
}

std::optional<fs::path> Window::ask(const Dialog& dialog) {
  // Shared because std::function needs a lambda that can be copied, and a promise can only be
  // moved.
  const auto answer = std::make_shared<std::promise<std::optional<fs::path>>>();
  auto answered = answer->get_future();
  post([this, dialog, answer] {
    show_file_dialog(window_, dialog, [answer](std::optional<fs::path> path) { answer->set_value(path); });
  });
  // Blocks until the user has answered. On the window's own thread it would wait forever, as the
  // loop could not run the task.
  return answered.get();
}

}
