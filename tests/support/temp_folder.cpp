/*
 * Makes folders and sets variables in constructors and undoes both in destructors, so a test that
 * ends early still cleans up.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>

#include "base/ids.h"

namespace quelmor::test {
namespace {

void set_variable(const char* name, const std::optional<std::string>& value) {
  value ? setenv(name, value->c_str(), 1) : unsetenv(name);
}

}

TempFolder::TempFolder() : path_(fs::temp_directory_path() / ("quelmor-test-" + ids::new_id())) {
  fs::create_directory(path_);
}

TempFolder::~TempFolder() {
  // With an error code, a failed removal does not throw out of the destructor, which would end the
  // program.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

fs::path write_file(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string read_file(const fs::path& path) {
  return std::string(chars_of(files::read(path)));
}

// The old value is read before the body sets the new one.
ScopedVariable::ScopedVariable(const char* name, const std::optional<std::string>& value)
    : name_(name), before_(files::environment(name)) {
  set_variable(name, value);
}

ScopedVariable::~ScopedVariable() {
  set_variable(name_, before_);
}

}
