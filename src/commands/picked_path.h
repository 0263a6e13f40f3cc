// The reply of every command that only lets the user choose a file or a folder.
#pragma once

#include "app/shell.h"

namespace quelmor::commands {

struct PickedPath {
  static PickedPath from(const std::optional<fs::path>& chosen) {
    return {chosen ? std::optional(chosen->string()) : std::nullopt};
  }

  std::optional<std::string> path;  // absent when the user cancelled
};
BOOST_DESCRIBE_STRUCT(PickedPath, (), (path))

}
