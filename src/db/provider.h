// The configured AI providers, and their API keys.
#pragma once

#include "db/connection.h"
#include "models/provider.h"

namespace quelmor::db::provider {

// "provider.not_found"
AppError not_found();

std::optional<ProviderRecord> get(Connection& conn, Id id);
// Throws `not_found`.
ProviderRecord require(Connection& conn, Id id);
// Oldest first.
std::vector<ProviderRecord> list(Connection& conn);

void insert(Connection& conn, const ProviderRecord& record, const SecretString& api_key);
// The kind, the key and the creation time stay.
void update(Connection& conn, const ProviderRecord& record);
// Also clears it from the conversations that name it. Policies and audit entries keep its id.
void remove(Connection& conn, Id id);

// Throws `not_found`.
SecretString api_key(Connection& conn, Id id);
void set_key(Connection& conn, Id id, const SecretString& api_key);

}
