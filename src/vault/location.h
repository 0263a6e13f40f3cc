// Vault folders as the user writes them, with "~/" for the home folder.
#pragma once

#include <string>

#include "base/files.h"

namespace quelmor::vault {

// Trims the text and expands "~/". A blank text gives an empty path.
fs::path resolve(std::string_view written);

// The other way: a folder under the home folder begins with "~/".
std::string abbreviate(const fs::path& folder);

// Where the first vault is proposed, unexpanded.
std::string default_path();

}
