// Why the service turns a request down. The code is the reason word of the answer, and the message
// a sentence that tells the user what to do.
#pragma once

#include "base/error.h"

namespace quelmor::sidecar::refusal {

inline AppError unsupported() {
  return {"unsupported",
          "That kind of file cannot be read. Save it as a PDF, Word (.docx), Excel (.xlsx), e-mail "
          "(.eml), text or picture file and add that."};
}

inline AppError damaged() {
  return {"unreadable",
          "The file is damaged, or is not what its name says. Open it in its own application, save "
          "a new copy and add that."};
}

inline AppError password_protected() {
  return {"encrypted", "The file is protected by a password. Save a copy without the password and add that."};
}

inline AppError too_large() {
  return {"too_large", "The file is too large to read. Split it into smaller files and add those."};
}

// Answered with the same status as a file that is too large.
inline AppError unpacks_too_large() {
  return {too_large().code,
          "The file unpacks to more than can be read. Split it into smaller files and add those."};
}

inline AppError malformed_request() {
  return {"bad_request", "The request could not be read."};
}

inline AppError no_embedder() {
  return {"no_model",
          "Search by meaning is off, because no embedding model is installed. Documents are "
          "searched by their words."};
}

}
