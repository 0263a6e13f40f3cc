/*
 * Calls keep_memory_private before anything else, then builds the window and the core and runs the
 * event loop.
 */
#include "commands/core.h"
#include "platform/process.h"
#include "shell/window.h"

namespace quelmor::app {

[[noreturn]] static void run() {
  shell::Window window;
  commands::Core core(window);
  window.run(std::bind_front(&commands::Core::call, &core));
}

}

int main() {
  quelmor::process::keep_memory_private();
  quelmor::app::run();
}
