// A workspace's link to a folder of documents, and the runs that read it.
#include "db/folder.h"

#include "base/text.h"
#include "commands/areas.h"
#include "commands/picked_path.h"
#include "commands/started.h"
#include "commands/workspace_args.h"
#include "db/workspace.h"
#include "folder/run.h"

namespace quelmor::commands {
namespace {

struct SetArgs : WorkspaceArgs {
  std::optional<std::string> path;  // none, or a blank one, removes the link
  bool keep_copies = true;

  static constexpr std::array json_defaulted{"keep_copies"};
};
BOOST_DESCRIBE_STRUCT(SetArgs, (WorkspaceArgs), (path, keep_copies))

std::optional<db::folder::Folder> folder_set(AppState& state, const SetArgs& args) {
  // Trimmed first, so a path of only spaces becomes empty and removes the link just as a missing
  // one does.
  const std::string path(text::trim(args.path.value_or("")));
  return state.with_conn([&](db::Connection& conn) {
    // Comes before the changes, so that an unknown workspace is an error and no link is written
    // for it.
    db::workspace::require(conn, args.workspace_id);
    if (path.empty()) {
      db::folder::clear(conn, args.workspace_id);
    } else if (files::is_folder(path)) {
      db::folder::set(conn, args.workspace_id, path, args.keep_copies);
    } else {
      // Thrown before anything is stored, so the earlier link stays in force.
      throw AppError("folder.missing", "That folder cannot be found.");
    }
    // Read back on the same connection, so the reply shows the link as stored, or none after a
    // removal.
    return db::folder::get(conn, args.workspace_id);
  });
}

std::optional<db::folder::Folder> folder_get(AppState& state, const WorkspaceArgs& args) {
  return state.with_conn([&](db::Connection& conn) { return db::folder::get(conn, args.workspace_id); });
}

PickedPath folder_pick(AppState& state) {
  return PickedPath::from(state.shell().ask({DialogKind::Folder, "Choose the documents folder"}));
}

// Only starts the run. The page then follows or stops it through folder_status and folder_cancel,
// which find the job by the workspace's id.
Started folder_check(AppState& state, const WorkspaceArgs& args) {
  return {folder::start(state, args.workspace_id)};
}

std::optional<Progress> folder_status(AppState& state, const WorkspaceArgs& args) {
  // Called only for its error: without it, an unknown workspace would look like one that has no
  // run.
  state.with_conn([&](db::Connection& conn) { db::workspace::require(conn, args.workspace_id); });
  const auto job = state.folder_job(args.workspace_id);
  if (!job) return std::nullopt;
  // A copy, so the reply shows one moment of the run and does not change while it is written out.
  return *job->progress.lock();
}

void folder_cancel(AppState& state, const WorkspaceArgs& args) {
  // This only asks the run to stop and does not wait for it, so the run may go on for a while
  // after the reply. Without a job there is nothing to do.
  if (const auto job = state.folder_job(args.workspace_id)) job->cancel.request_stop();
}

}

void add_folder_commands(Dispatcher& dispatcher) {
  dispatcher.add("folder_set", folder_set);
  dispatcher.add("folder_get", folder_get);
  dispatcher.add("folder_pick", folder_pick);
  dispatcher.add("folder_check", folder_check);
  dispatcher.add("folder_status", folder_status);
  dispatcher.add("folder_cancel", folder_cancel);
}

}
