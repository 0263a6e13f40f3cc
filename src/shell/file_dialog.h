// The desktop's own open, folder and save dialogs.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "app/shell.h"

namespace quelmor::shell {

using DialogAnswer = std::function<void(std::optional<fs::path>)>;

// Returns at once; `answer` is called later, once. A save dialog asks before it names a file that exists.
// For the window's thread only.
void show_file_dialog(GtkWindow* parent, const Dialog& dialog, DialogAnswer answer);

}
