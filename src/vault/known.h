// vaults.json: the vaults that were opened on this computer, for the start screen. It holds no secret,
// and a file that cannot be read counts as an empty list.
#pragma once

#include <string>
#include <vector>

#include "base/files.h"
#include "base/traits.h"

namespace quelmor::vault::known {

struct Entry {
  std::string path;  // a folder under the home folder begins with "~/"
  std::string vault_id;
  std::string last_opened;
};
BOOST_DESCRIBE_STRUCT(Entry, (), (path, vault_id, last_opened))

struct Known {
  std::string path;  // as stored
  std::string name;
  std::string last_opened;
  bool found = false;
};
BOOST_DESCRIBE_STRUCT(Known, (), (path, name, last_opened, found))

// Takes the place of any entry with the same path or the same vault id.
void record(const fs::path& file, const Entry& entry);

// The path must be the stored text.
void forget(const fs::path& file, std::string_view path);

// The most recently opened first.
std::vector<Known> list(const fs::path& file);

}
