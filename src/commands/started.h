// The reply of every command that starts a background job.
#pragma once

#include "base/traits.h"

namespace quelmor::commands {

struct Started {
  bool started;  // false when the work was under way already
};
BOOST_DESCRIBE_STRUCT(Started, (), (started))

}
