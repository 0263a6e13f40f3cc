// PDFium, which renders and edits PDF pages. It is loaded at run time, and the program does without it.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>

#include "base/files.h"

namespace quelmor::pdfium {

struct Document;

// The functions that are called, with the types of the library's C interface. One more needs only a line
// here.
#define QUELMOR_PDFIUM_FUNCTIONS(F)                                                         \
  F(FPDF_InitLibrary, void())                                                               \
  F(FPDF_LoadMemDocument64, Document*(const void* data, size_t size, const char* password)) \
  F(FPDF_GetPageCount, int(Document*))                                                      \
  F(FPDF_CloseDocument, void(Document*))

struct Library {
#define QUELMOR_PDFIUM_MEMBER(name, ...) std::add_pointer_t<__VA_ARGS__> name = nullptr;
  QUELMOR_PDFIUM_FUNCTIONS(QUELMOR_PDFIUM_MEMBER)
#undef QUELMOR_PDFIUM_MEMBER

  // PDFium is not thread-safe: hold this from opening a document until it is closed.
  static inline std::mutex in_use;
};

// The process's library, initialised, or null. The first call looks for it, and its outcome stays.
const Library* library();

// One such search: for a "libpdfium.so" that has all the functions, in the folder named by TW_PDFIUM_DIR and
// then in the bundle's "Resources/pdfium". What it finds is not initialised.
std::optional<Library> find_library();

}
