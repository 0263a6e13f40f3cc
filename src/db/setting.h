// The vault's settings, as pairs of texts.
#pragma once

#include "db/connection.h"

namespace quelmor::db::setting {

std::optional<std::string> get(Connection& conn, std::string_view key);
void set(Connection& conn, std::string_view key, std::string_view value);
void remove(Connection& conn, std::string_view key);

// Stores the defaults of a new vault, and replaces no value.
void seed_defaults(Connection& conn);

}
