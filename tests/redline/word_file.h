// Small Word files, from their markup and back.
#pragma once

#include "base/regex.h"
#include "base/text.h"
#include "export/office.h"

namespace quelmor::test {

// The style "H" is named "Heading 2", unless other styles are given.
inline Bytes word_file(
    std::string_view body,
    std::string_view styles = R"(<w:style w:styleId="H"><w:name w:val="Heading 2"/></w:style>)") {
  exports::Package package;
  package.set("[Content_Types].xml", "<Types/>");
  package.set(
      "word/document.xml",
      text::concat(R"(<w:document xmlns:w=")", exports::office::kWordNamespace,
                   R"(" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><w:body>)",
                   body, "</w:body></w:document>"));
  package.set("word/styles.xml", text::concat(R"(<w:styles xmlns:w=")", exports::office::kWordNamespace,
                                              R"(">)", styles, "</w:styles>"));
  return package.write().value();
}

// Without the attributes that every revision and every text has.
inline std::string body_of(ByteView file) {
  static const Regex kNoise(
      R"(^.*<w:body>|</w:body>.*$| w:author="Quelmor AI" w:date="[^"]*"| xml:space="preserve")");
  return kNoise.replace_all(exports::Package::read(file).value().text("word/document.xml").value(), "");
}

}
