// Keying a database, and bringing its schema up to date.
#pragma once

#include "base/secret.h"
#include "db/connection.h"

namespace quelmor::db::schema {

inline constexpr uint32_t kCurrentVersion = 21;

// Opens the file, for writing also creating it when missing, and proves the raw key against it.
std::unique_ptr<Connection> open_keyed(const fs::path& file, const Key& key,
                                       Access access = Access::ReadWrite);

// Runs the pending steps up to `version` as one transaction. A later schema is left as it is.
void migrate(Connection& conn, uint32_t version = kCurrentVersion);

// False while steps of `migrate` are pending.
bool is_current(Connection& conn);

// Throws unless the database takes a write.
void prove_writable(Connection& conn);

// Gives back to the file system some of the pages that deletions freed, when the vault was made to allow
// it; true while there are more.
bool return_free_pages(Connection& conn);

}
