// Writes the page's TypeScript view of the commands into a folder: page-types <folder>. A file whose text
// is already there is left untouched, so the page is not built again for nothing.
#include <iostream>

#include "base/files.h"
#include "commands/core.h"
#include "commands/typescript.h"

int main(int argc, char** argv) {
  using namespace quelmor;
  if (argc != 2) {
    std::cerr << "usage: page-types <folder>\n";
    return 2;
  }
  try {
    commands::Dispatcher dispatcher;
    commands::add_every_command(dispatcher);
    const fs::path folder = argv[1];
    files::make_folders(folder);
    for (const auto& [name, text] : commands::typescript::write(dispatcher, commands::typescript::events())) {
      const fs::path path = folder / name;
      if (files::is_file(path) && chars_of(files::read(path)) == text) continue;
      files::replace(path, folder / ("." + name + ".new"), bytes_of(text));
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "page-types: " << error.what() << '\n';
    return 1;
  }
}
