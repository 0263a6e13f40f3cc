// A page as both PDF libraries read it: PDFium's objects and letters, and the operators that drew them.
#pragma once

#include <map>

#include "platform/pdf_document.h"
#include "redline/inplace/content.h"

namespace quelmor::redline::inplace {

struct PageReading {
  // Throws `pdfium::Failure`. Content that libqpdf cannot read leaves the page unmatched.
  PageReading(pdfium::PdfDocument& document, const pdf::PdfObjects& file, size_t index);

  // The operator that drew a text object. Throws `Reason::Mismatch` when the page is not matched.
  const Shown& shown(size_t object) const;

  size_t index;
  pdfium::PdfPage page;
  std::vector<pdfium::PageObject> objects;
  std::vector<pdfium::DrawnChar> characters;
  std::optional<PageContent> content;
  // Each text object's entry in the content's `shown`, when both libraries see the same text objects in
  // the same places.
  std::map<size_t, size_t> shown_of;
};

}
