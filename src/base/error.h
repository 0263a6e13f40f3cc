// The one error of the core. It is thrown where a failure is seen and caught at two edges: the
// dispatcher, and the top of a background job.
#pragma once

#include <boost/describe.hpp>

#include <exception>
#include <string>
#include <system_error>

namespace quelmor {

struct AppError : std::exception {
  AppError(std::string code, std::string message) : code(std::move(code)), message(std::move(message)) {}

  // "<code>: <message>"
  std::string text() const { return code + ": " + message; }
  const char* what() const noexcept override { return message.c_str(); }

  std::string code;     // area and reason, as in "vault.locked"
  std::string message;  // whole sentences for the user; never text of a document
};
BOOST_DESCRIBE_STRUCT(AppError, (), (code, message))

// "vault.not_found" for a missing file, "vault.disk_full" and "vault.read_only" for a disk that takes
// nothing more, "vault.io" for any other failure of the file system.
AppError file_error(std::error_code cause);

// A write that the vault's disk refused: it is full, or it or the folder may only be read.
AppError disk_full_error();
AppError read_only_error();

// "vault.locked"
AppError locked_error();

// The exception being handled, as the user may see it. Call only inside a catch block.
AppError current_error();

// For a step whose failure must not fail its caller. Returns whether it succeeded.
bool best_effort(auto&& step) {
  try {
    step();
    return true;
  } catch (const AppError&) {
    return false;
  }
}

}
