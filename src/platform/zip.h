// ZIP archives, read and written in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quelmor::zip {

struct Entry {
  std::string name;  // UTF-8, with "/" between folders
  std::string data;

  bool operator==(const Entry&) const = default;
};

// The archive's files in the order of its central directory, without folder entries. A name that
// occurs twice keeps its first place and its last data; a name that is not UTF-8 is read as code
// page 437.
//
// Gives nothing when the archive is damaged, when any entry is encrypted or neither stored nor
// deflated, or when more than `max_inflated` bytes come out, whatever sizes the archive declares.
std::optional<std::vector<Entry>> read(std::string_view archive, uint64_t max_inflated);

// Why `read` gave nothing.
enum class Refusal { Damaged, TooLarge };

// As `read`, saying why.
std::variant<std::vector<Entry>, Refusal> unpack(std::string_view archive, uint64_t max_inflated);

// Deflates the entries in their order, each dated 1980-01-01 with the mode rw-r--r--, so that the
// same entries always give the same bytes. Gives nothing for a repeated name, or for a name or an
// entry too long for an archive without ZIP64.
std::optional<std::string> write(std::span<const Entry> entries);

}
