// Saving a file where the user chooses, for every command that makes one.
#pragma once

#include "commands/picked_path.h"
#include "export/blocks.h"

namespace quelmor::commands::editor {

// Where the file was written; no path when the user cancelled.
using Saved = PickedPath;

struct SaveDialog {
  std::string_view title;
  std::string_view filter;
  std::string_view extension;  // without the full stop
};

// "Save as Word", and so on.
SaveDialog dialog_for(exports::FileType type);

// A name that every file system takes, with the extension.
std::string safe_file_name(std::string_view suggested, std::string_view extension);

// Waits for the user; absent when they cancelled.
std::optional<fs::path> pick(Shell& shell, const SaveDialog& dialog, std::string file_name);

// Throws "editor.write"; an older file of that name is then still whole.
Saved write(const fs::path& path, ByteView bytes, files::Readers readers = files::Readers::AsBefore);

// The three steps in one.
Saved save_as(Shell& shell, const SaveDialog& dialog, std::string_view suggested, ByteView bytes,
              files::Readers readers = files::Readers::AsBefore);

}
