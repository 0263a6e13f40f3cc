// PDFium, which renders and edits PDF pages. It is loaded at run time, and the program does without it.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>

#include "base/files.h"

namespace quelmor::pdfium {

// The library's handles.
struct Bitmap;
struct Document;
struct Font;
struct Object;
struct Page;
struct TextPage;

struct Matrix {
  float a, b, c, d, e, f;
};
struct Quad {
  float x1, y1, x2, y2, x3, y3, x4, y4;
};
struct FileWriter {
  int version;
  int (*write)(FileWriter*, const void* data, unsigned long size);
};

// The functions that are called, with the types of the library's C interface. One more needs only a line
// here.
#define QUELMOR_PDFIUM_FUNCTIONS(F)                                                                        \
  F(FPDF_InitLibrary, void())                                                                              \
  F(FPDF_LoadMemDocument64, Document*(const void* data, size_t size, const char* password))                \
  F(FPDF_GetPageCount, int(Document*))                                                                     \
  F(FPDF_SaveAsCopy, int(Document*, FileWriter*, unsigned long flags))                                     \
  F(FPDF_CloseDocument, void(Document*))                                                                   \
  F(FPDF_LoadPage, Page*(Document*, int index))                                                            \
  F(FPDF_GetPageWidthF, float(Page*))                                                                      \
  F(FPDF_GetPageHeightF, float(Page*))                                                                     \
  F(FPDFPage_GetRotation, int(Page*))                                                                      \
  F(FPDF_RenderPageBitmap, void(Bitmap*, Page*, int x, int y, int width, int height, int turn, int flags)) \
  F(FPDF_ClosePage, void(Page*))                                                                           \
  F(FPDFBitmap_CreateEx, Bitmap*(int width, int height, int format, void* pixels, int stride))             \
  F(FPDFBitmap_FillRect, int(Bitmap*, int x, int y, int width, int height, unsigned long argb))            \
  F(FPDFBitmap_Destroy, void(Bitmap*))                                                                     \
  F(FPDFFont_GetBaseFontName, size_t(Font*, char* name, size_t size))                                      \
  F(FPDFFont_Close, void(Font*))                                                                           \
  F(FPDFFormObj_CountObjects, int(Object*))                                                                \
  F(FPDFFormObj_GetObject, Object*(Object*, unsigned long index))                                          \
  F(FPDFPage_CountObjects, int(Page*))                                                                     \
  F(FPDFPage_GetObject, Object*(Page*, int index))                                                         \
  F(FPDFPage_InsertObject, void(Page*, Object*))                                                           \
  F(FPDFPage_RemoveObject, int(Page*, Object*))                                                            \
  F(FPDFPage_GenerateContent, int(Page*))                                                                  \
  F(FPDFPageObj_CreateTextObj, Object*(Document*, Font*, float size))                                      \
  F(FPDFPageObj_GetType, int(Object*))                                                                     \
  F(FPDFPageObj_GetBounds, int(Object*, float* left, float* bottom, float* right, float* top))             \
  F(FPDFPageObj_GetRotatedBounds, int(Object*, Quad*))                                                     \
  F(FPDFPageObj_GetMatrix, int(Object*, Matrix*))                                                          \
  F(FPDFPageObj_Transform, void(Object*, double a, double b, double c, double d, double e, double f))      \
  F(FPDFPageObj_GetFillColor, int(Object*, unsigned* r, unsigned* g, unsigned* b, unsigned* a))            \
  F(FPDFPageObj_SetFillColor, int(Object*, unsigned r, unsigned g, unsigned b, unsigned a))                \
  F(FPDFPageObj_Destroy, void(Object*))                                                                    \
  F(FPDFText_LoadPage, TextPage*(Page*))                                                                   \
  F(FPDFText_CountChars, int(TextPage*))                                                                   \
  F(FPDFText_GetUnicode, unsigned(TextPage*, int index))                                                   \
  F(FPDFText_GetTextObject, Object*(TextPage*, int index))                                                 \
  F(FPDFText_GetCharOrigin, int(TextPage*, int index, double* x, double* y))                               \
  F(FPDFText_IsGenerated, int(TextPage*, int index))                                                       \
  F(FPDFText_ClosePage, void(TextPage*))                                                                   \
  F(FPDFText_LoadStandardFont, Font*(Document*, const char* name))                                         \
  F(FPDFText_SetText, int(Object*, const char16_t* text))                                                  \
  F(FPDFTextObj_GetFont, Font*(Object*))                                                                   \
  F(FPDFTextObj_GetFontSize, int(Object*, float* size))                                                    \
  F(FPDFTextObj_GetTextRenderMode, int(Object*))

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
