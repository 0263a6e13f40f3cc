// The rules that every change of a workspace obeys.
#pragma once

#include "base/step_budget.h"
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

// Deletes the workspace with its rows, its audit chain and its files, once its name is typed exactly, in
// steps short enough to leave the vault's lock to others between two; most need only this first one. From
// it on the workspace is pending, and seen nowhere. True once it is gone.
bool begin_removal(const vault::Vault& vault, db::Id id, std::string_view confirm_name,
                   const StepBudget& budget = {});
// A further step.
bool remove_some(const vault::Vault& vault, db::Id id, const StepBudget& budget = {});

// One sentence for each way in which `after` protects less.
std::vector<std::string> loosened(db::Connection& conn, const Policy& before, const Policy& after);

}
