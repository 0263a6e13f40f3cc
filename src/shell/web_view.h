// A web view that is an application's surface and no browser: it stays on the program's own origin, opens
// no window, downloads nothing, caches nothing and offers neither a menu nor an inspector.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>

#include "base/files.h"

namespace quelmor::shell {

// Only tests ask for WebDriver.
enum class Control { User, WebDriver };

// Local storage is kept below `data_folder`; without one it lasts until the program ends.
WebKitWebView* new_web_view(const std::optional<fs::path>& data_folder, Control control);

}
