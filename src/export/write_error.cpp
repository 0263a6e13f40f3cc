/*
 * Puts together the code and message of a failed export.
 */
#include "export/write_error.h"

namespace quelmor::exports {

AppError write_error() {
  return {"export.write", "The file could not be built. Try again."};
}

}
