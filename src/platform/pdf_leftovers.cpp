#include "platform/pdf_leftovers.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace quelmor {

Bytes without_leftovers(ByteView file) try {
  QPDF pdf;
  pdf.setSuppressWarnings(true);  // they quote the file
  pdf.processMemoryFile("document", chars_of(file).data(), file.size());

  QPDFWriter writer(pdf);  // writes only what the trailer leads to
  writer.setOutputMemory();
  writer.write();
  const auto buffer = writer.getBufferSharedPointer();
  return copy_of({buffer->getBuffer(), buffer->getSize()});
} catch (const std::exception&) {
  throw PdfRewriteFailure();
}

}
