// Which dictionary entries changed, so that a copy of the dictionary in memory can follow the database
// without reading all of it again. Triggers keep the log, so no writer has to remember it. It is held in
// memory, holds ids only, and is rolled back with the changes it records.
#pragma once

#include "db/connection.h"

namespace quelmor::db::changes {

// Once a connection, after the migration and outside any transaction.
void start_log(Connection& conn);

// A moment in the life of one connection's data.
struct Stamp {
  int64_t number = 0;
  int64_t nonce = 0;         // tells a change from one that got its number after a rollback
  int64_t data_version = 0;  // moves when another connection writes
};
Stamp stamp(Connection& conn);

struct Changes {
  std::vector<std::string> entity_ids;  // whose row, aliases or forms changed; each once, earliest first
  bool workspace_written = false;       // its row was updated or removed: read it again to know which
  Stamp stamp;                          // now
};

// Absent when anything may have changed: the stamp was rolled back or is too old, or another connection
// wrote.
std::optional<Changes> since(Connection& conn, Id workspace_id, const Stamp& stamp);

}
