// The pieces by which a known person or company is mentioned again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dict/tokenize/entry.h"

namespace quelmor::dict::tokenize {

// How a piece may be written together with the rest of its name.
struct Role {
  enum Kind : uint8_t {
    Plain,  // a company's first word, or a word of a name that is not sure
    First,  // a first name or nickname
    Last,   // a last name, or its last word
  };

  Kind kind = Plain;
  std::optional<char32_t> last_initial;  // of a first name
  std::string first_name;                // of a last name; may be empty

  bool operator==(const Role&) const = default;
};

struct Part {
  std::string key;  // matched byte for byte, so each letter case is a part of its own
  Role role;
};

// Pieces that are common words are left out.
std::vector<Part> parts_of(const Entry& entry);

}
