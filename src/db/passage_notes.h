// What a connection remembers about its passages, so that searching and indexing a large workspace need not
// decrypt all of it again each time. For the modules `chunk` and `embedding` alone, which keep it true.
#pragma once

#include <boost/unordered/unordered_flat_map.hpp>

#include "db/chunk.h"

namespace quelmor::db {

struct PassageNotes {
  // Empty whenever they could be wrong: after another connection wrote, and in and after a transaction that
  // asked for them, since it may be rolled back.
  static PassageNotes& of(Connection& conn);

  static void note_insert(Connection& conn, Id document_id);
  static void note_delete(Connection& conn);

  struct Owner {
    size_t workspace = 0;                       // its place in `workspaces`
    std::shared_ptr<const chunk::Hit> passage;  // shared with the matches that name it
    uint32_t length = 0;                        // of its text in the index's tokens; 0 when not known
  };
  // By row of the full-text index, which stores these ids only beside the whole text. A search looks up
  // each passage that it finds here, so the ids of its workspace are compared as numbers.
  boost::unordered_flat_map<int64_t, Owner> owners;
  std::vector<std::string> workspaces;
  std::set<std::string, std::less<>> learnt;  // the workspaces whose passages `owners` all hold

  // Its place in `workspaces`, where it is added when it is new.
  size_t place_of_workspace(std::string_view id);

  // By workspace and model: every document with a smaller id has all of its vectors.
  std::map<std::pair<std::string, std::string>, std::string> embedded_before;

 private:
  std::optional<int64_t> data_version_;
};

}
