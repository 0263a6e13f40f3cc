// Handing a file to the user's other programs. The path is absolute. Each gives false when no program could
// be started, and does not learn what became of the file.
#pragma once

#include <filesystem>

namespace quelmor::desktop {

// In its default application.
bool open(const std::filesystem::path& file);

// Selected in the file manager or, where none offers that, by opening its folder.
bool reveal(const std::filesystem::path& file);

}
