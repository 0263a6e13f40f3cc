// A4 pages of ASCII text in the standard Helvetica fonts, which every reader has; written with libqpdf.
// Positions are millimetres from the page's lower left corner.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelmor {

class PlainPdf {
 public:
  struct Font {
    double points;
    bool bold = false;
  };

  // Returns the page's index.
  size_t add_page();

  // One line, starting at its baseline. A control character shows as a blank.
  void text(size_t page, double x, double y, std::string_view ascii, Font font);
  // A thin, light grey, horizontal line.
  void rule(size_t page, double from_x, double to_x, double y);

  // The file's bytes.
  std::string finish(const std::string& title) const;

 private:
  std::vector<std::string> contents_;
};

}
