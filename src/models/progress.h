// How far the reading of a workspace's folder has come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/traits.h"
#include "base/words.h"

namespace quelmor {

enum class Phase { Scanning, Reading, Indexing, Done, Stopped };
constexpr auto words_of(Phase) {
  return std::array{"scanning", "reading", "indexing", "done", "stopped"};
}

// A file that was left out, or could not be read.
struct Skipped {
  std::string name;
  std::string reason;
};
BOOST_DESCRIBE_STRUCT(Skipped, (), (name, reason))

// A stored document whose file is gone.
struct Missing {
  std::string document_id;
  std::string name;
  std::string path;
};
BOOST_DESCRIBE_STRUCT(Missing, (), (document_id, name, path))

struct Progress {
  std::string workspace_id;
  Phase phase = Phase::Scanning;
  uint64_t done = 0;  // files while reading; passages from the indexing on
  uint64_t total = 0;
  std::optional<std::string> current;  // the file being read
  uint64_t added = 0;
  uint64_t updated = 0;
  uint64_t unchanged = 0;
  std::vector<Skipped> failed;
  std::vector<Skipped> skipped;
  std::vector<Missing> missing;
  std::optional<std::string> stopped;  // "cancelled", "locked" or the message of an error
};
BOOST_DESCRIBE_STRUCT(Progress, (),
                      (workspace_id, phase, done, total, current, added, updated, unchanged, failed, skipped,
                       missing, stopped))

}
