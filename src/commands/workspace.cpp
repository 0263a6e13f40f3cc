/*
 * Turns the workspace commands into calls on the workspace code, mostly through a database
 * connection. Deletion takes the vault itself: it begins the removal, goes on in steps unless that
 * already reported it gone, and tidies up last.
 */
#include "db/workspace.h"

#include "app/upkeep.h"
#include "commands/areas.h"
#include "workspaces/workspaces.h"

namespace quelmor::commands {
namespace {

struct CreateArgs {
  std::string name;
  std::string colour;
  std::optional<Policy> policy;
};
BOOST_DESCRIBE_STRUCT(CreateArgs, (), (name, colour, policy))

Workspace workspace_create(AppState& state, const CreateArgs& args) {
  return state.with_conn([&](db::Connection& conn) {
    return workspaces::create(conn, args.name, args.colour, args.policy.value_or(Policy()));
  });
}

struct UpdateArgs : workspaces::Change {
  std::string id;
};
// Inherited fields are named here and the base list is empty, so a field added to Change stays
// undescribed until it is listed too.
BOOST_DESCRIBE_STRUCT(UpdateArgs, (), (id, name, colour, policy))

Workspace workspace_update(AppState& state, const UpdateArgs& args) {
  return state.with_conn([&](db::Connection& conn) { return workspaces::update(conn, args.id, args); });
}

struct DeleteArgs {
  std::string id;
  std::string confirm_name;
};
BOOST_DESCRIBE_STRUCT(DeleteArgs, (), (id, confirm_name))

void workspace_delete(AppState& state, const DeleteArgs& args) {
  // Lives until the function returns, so it spans the beginning, the steps and the tidying.
  const SameVault same_vault;
  const bool gone = state.with_vault([&](const vault::Vault& vault) {
    return workspaces::begin_removal(vault, args.id, args.confirm_name);
  });
  // The confirming name goes to begin_removal alone; if that throws, no step runs.
  if (!gone)
    state.in_steps([&](const vault::Vault& vault) { return workspaces::remove_some(vault, args.id); });
  upkeep::tidy_after_deletions(state);
}

std::vector<Workspace> workspace_list(AppState& state) {
  return state.with_conn(db::workspace::list);
}

}

void add_workspace_commands(Dispatcher& dispatcher) {
  dispatcher.add("workspace_create", workspace_create);
  dispatcher.add("workspace_update", workspace_update);
  dispatcher.add("workspace_delete", workspace_delete);
  dispatcher.add("workspace_list", workspace_list);
}

}
