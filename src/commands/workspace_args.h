// The arguments of a command about one workspace, and the start of most others.
#pragma once

#include <string>

#include "base/traits.h"

namespace quelmor::commands {

struct WorkspaceArgs {
  std::string workspace_id;
};
BOOST_DESCRIBE_STRUCT(WorkspaceArgs, (), (workspace_id))

}
