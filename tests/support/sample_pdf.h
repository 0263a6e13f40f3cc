// Small PDF files and scans, made on the spot.
#pragma once

#include "base/text.h"
#include "platform/process.h"

namespace quelmor::test::samples {

inline std::string line(int x, int y, std::string_view words) {
  return text::concat("BT /F 12 Tf ", x, ' ', y, " Td (", words, ") Tj ET\n");
}

inline constexpr std::string_view kSmallPages =
    "/MediaBox[0 0 400 200]/Resources<</Font<</F<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>>>>>";

// `inherited` is what all pages have, and `objects` what that refers to, numbered from 3 to 9. Readers
// rebuild the cross-reference table that this leaves out.
inline std::string pdf(const std::vector<std::string>& pages, std::string_view inherited = kSmallPages,
                       std::string objects = "") {
  std::string kids;
  for (size_t id = 10; const std::string& content : pages) {
    kids += text::concat(id, " 0 R ");
    objects +=
        text::concat(id, " 0 obj <</Type/Page/Parent 2 0 R/Contents ", id + 1, " 0 R>> endobj\n", id + 1,
                     " 0 obj <</Length ", content.size(), ">> stream\n", content, "\nendstream endobj\n");
    id += 2;
  }
  return text::concat("%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n2 0 obj <</Type/Pages/Count ",
                      pages.size(), "/Kids[", kids, ']', inherited, ">> endobj\n", objects,
                      "trailer <</Root 1 0 R>>\n%%EOF");
}

inline std::string through(const process::Command& command, const std::string& input) {
  return process::run(command, input).value().output;
}

inline const std::string kLetter = "Please pay Margaret Thornton before the end of March.";

// The letter as a picture of 1200 by 600 pixels.
inline std::string scan(const std::string& format) {
  return through({"pdftoppm", {"-r", "216", format, "-"}}, pdf({line(30, 120, kLetter)}));
}

inline std::string scanned_page() {
  const std::string pgm = scan("-gray");
  return "q 400 0 0 200 0 0 cm BI /W 1200 /H 600 /BPC 8 /CS /G ID " + pgm.substr(pgm.size() - 1200 * 600) +
         "\nEI Q\n";
}

}
