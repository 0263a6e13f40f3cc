// The error of a file that could not be built, for a reason that the user cannot act on.
#pragma once

#include "base/error.h"

namespace quelmor::exports {

// "export.write"; it asks the user to try again.
AppError write_error();

}
