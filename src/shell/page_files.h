// The files of the page, which are built into the program and kept compressed. Nothing is read from disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quelmor::shell {

class PageFiles {
 public:
  struct File {
    std::string content;
    const char* content_type;
  };

  // `pack` is what the script pack-page wrote; it must outlive this. Throws when it holds no page.
  explicit PageFiles(std::string_view pack);

  // By its exact path, as in "/index.html".
  std::optional<File> find(std::string_view path) const;

 private:
  struct Entry {
    size_t size;
    std::string_view compressed;
  };

  std::unordered_map<std::string_view, Entry> entries_;
};

}
