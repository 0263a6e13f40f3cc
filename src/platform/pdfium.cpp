#include "platform/pdfium.h"

#include <dlfcn.h>

#include <vector>

#include "base/scope.h"

namespace quelmor::pdfium {
namespace {

std::vector<fs::path> candidate_folders() {
  std::vector<fs::path> folders;
  if (const auto chosen = files::environment("TW_PDFIUM_DIR")) folders.emplace_back(*chosen);
  if (const auto resources = files::resources_folder()) folders.push_back(*resources / "pdfium");
  return folders;
}

std::optional<Library> bind(const fs::path& file) {
  if (!files::is_file(file)) return std::nullopt;
  // Given a bare name, dlopen would search the system's folders instead.
  Handle<void, dlclose> loaded(dlopen(("." / file).c_str(), RTLD_LAZY | RTLD_LOCAL));
  if (!loaded) return std::nullopt;

  Library library;
#define QUELMOR_PDFIUM_BIND(name, ...)                                                 \
  library.name = reinterpret_cast<decltype(library.name)>(dlsym(loaded.get(), #name)); \
  if (!library.name) return std::nullopt;
  QUELMOR_PDFIUM_FUNCTIONS(QUELMOR_PDFIUM_BIND)
#undef QUELMOR_PDFIUM_BIND

  loaded.release();  // stays for the rest of the process
  return library;
}

}

std::optional<Library> find_library() {
  for (const fs::path& folder : candidate_folders()) {
    if (auto library = bind(folder / "libpdfium.so")) return library;
  }
  return std::nullopt;
}

const Library* library() {
  static const std::optional<Library> found = [] {
    auto library = find_library();
    if (library) library->FPDF_InitLibrary();
    return library;
  }();
  return found ? &*found : nullptr;
}

}
