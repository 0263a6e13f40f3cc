// The rules that every change of a workspace obeys.
#pragma once

#include "models/workspace.h"
#include "vault/vault.h"

namespace quelmor::workspaces {

// What is absent stays as it is; a policy replaces the stored one whole.
struct Change {
  std::optional<std::string> name;
  std::optional<std::string> colour;
  std::optional<Policy> policy;
};

Workspace create(db::Connection& conn, std::string_view name, std::string_view colour, Policy policy = {});

// A policy that protects less is audited in the same transaction.
Workspace update(db::Connection& conn, db::Id id, const Change& change);

// Deletes the workspace with its rows, its audit chain and its files, once its name is typed exactly.
void remove(vault::Vault& vault, db::Id id, std::string_view confirm_name);

// One sentence for each way in which `after` protects less.
std::vector<std::string> loosened(db::Connection& conn, const Policy& before, const Policy& after);

}
