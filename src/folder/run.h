// Bringing a workspace in step with its folder, in the background: scan, read what is new or changed, index.
// The folder is never written, and a document whose file has gone is only reported.
#pragma once

#include "app/state.h"

namespace quelmor::folder {

// False while the workspace's last run goes on. The run reports each step as "folder-progress" and to its
// `FolderJob`, and heeds a cancel before each file and each batch. A file that fails is listed, and the run
// goes on, unless it was the vault that failed. Throws "folder.none".
bool start(AppState& state, const std::string& workspace_id);

}
