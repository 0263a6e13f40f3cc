#include "base/error.h"

#include <filesystem>

namespace quelmor {

AppError file_error(std::error_code cause) {
  if (cause == std::errc::no_such_file_or_directory) {
    return {"vault.not_found", "No vault was found at this location."};
  }
  if (cause == std::errc::permission_denied || cause == std::errc::operation_not_permitted) {
    return {"vault.io", "The vault location could not be accessed: permission denied."};
  }
  return {"vault.io", "The vault location could not be accessed."};
}

AppError locked_error() {
  return {"vault.locked", "The vault is locked."};
}

AppError current_error() {
  try {
    throw;
  } catch (const AppError& error) {
    return error;
  } catch (const std::filesystem::filesystem_error& error) {
    return file_error(error.code());
  } catch (...) {
    // A foreign exception's own text may quote a document, so it goes no further.
    return {"app.internal", "Something unexpected went wrong. Please try again."};
  }
}

}
