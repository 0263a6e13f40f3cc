#include "base/error.h"

#include <filesystem>

namespace quelmor {

AppError file_error(std::error_code cause) {
  if (cause == std::errc::no_such_file_or_directory) {
    return {"vault.not_found", "No vault was found at this location."};
  }
  if (cause == std::errc::no_space_on_device) return disk_full_error();
  if (cause == std::errc::read_only_file_system) return read_only_error();
  if (cause == std::errc::permission_denied || cause == std::errc::operation_not_permitted) {
    return {"vault.io", "The vault location could not be accessed: permission denied."};
  }
  return {"vault.io", "The vault location could not be accessed."};
}

AppError disk_full_error() {
  return {"vault.disk_full",
          "The disk that holds the vault is full, so nothing more can be stored. Free some space, then try "
          "again."};
}

AppError read_only_error() {
  return {"vault.read_only",
          "The vault is on a disk or in a folder that cannot be written, so nothing in it can be changed."};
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
