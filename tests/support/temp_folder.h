// Folders, files and environment variables that last as long as a test.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"

namespace quelmor::test {

class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  ~TempFolder();

  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Makes missing parents; returns the path.
fs::path write_file(const fs::path& path, std::string_view content);
std::string read_file(const fs::path& path);

// Sets a variable, or unsets it, and puts it back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value);
  ScopedVariable(const ScopedVariable&) = delete;
  ~ScopedVariable();

 private:
  const char* name_;
  std::optional<std::string> before_;
};

}
