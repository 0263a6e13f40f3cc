#include "platform/plain_pdf.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include "base/text.h"

namespace quelmor {
namespace {

using Object = QPDFObjectHandle;

std::string points(double millimetres) {
  return QUtil::double_to_string(millimetres * 72 / 25.4, 2);
}

Object standard_font(QPDF& pdf, const std::string& name) {
  return pdf.makeIndirectObject(
      Object::parse("<< /Type /Font /Subtype /Type1 /Encoding /WinAnsiEncoding /BaseFont /" + name + " >>"));
}

}

size_t PlainPdf::add_page() {
  contents_.emplace_back();
  return contents_.size() - 1;
}

void PlainPdf::text(size_t page, double x, double y, std::string_view ascii, Font font) {
  std::string shown(ascii);
  std::ranges::replace_if(shown, text::is_control, ' ');
  contents_.at(page) +=
      text::concat("BT ", font.bold ? "/Bold " : "/Regular ", font.points, " Tf ", points(x), ' ', points(y),
                   " Td ", Object::newString(shown).unparse(), " Tj ET\n");
}

void PlainPdf::rule(size_t page, double from_x, double to_x, double y) {
  contents_.at(page) += text::concat("0.8 0.8 0.8 RG 0.5 w ", points(from_x), ' ', points(y), " m ",
                                     points(to_x), ' ', points(y), " l S\n");
}

std::string PlainPdf::finish(const std::string& title) const {
  QPDF pdf;
  pdf.emptyPDF();
  const Object fonts = Object::newDictionary(
      {{"/Regular", standard_font(pdf, "Helvetica")}, {"/Bold", standard_font(pdf, "Helvetica-Bold")}});
  const Object resources = pdf.makeIndirectObject(Object::newDictionary({{"/Font", fonts}}));
  for (const std::string& content : contents_) {
    Object page = Object::parse("<< /Type /Page /MediaBox [0 0 " + points(210) + " " + points(297) + "] >>");
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", Object::newStream(&pdf, content));
    pdf.addPage(pdf.makeIndirectObject(page), false);
  }
  pdf.getTrailer().replaceKey(
      "/Info", pdf.makeIndirectObject(Object::newDictionary({{"/Title", Object::newUnicodeString(title)}})));

  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.write();
  const auto buffer = writer.getBufferSharedPointer();
  return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

}
