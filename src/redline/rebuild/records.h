// A PDF as the page's viewer reads it, and edits as positions in that text. Lengths are in points, and y
// grows upward from the foot of the page.
#pragma once

#include "base/json.h"

namespace quelmor::redline::rebuild {

// A stretch of text in one font.
struct PdfItem {
  static constexpr std::array json_defaulted{"bold", "italic", "font"};

  float right() const { return x + width; }

  std::string text;
  float x = 0;  // where the baseline starts
  float y = 0;
  float width = 0;
  float size = 0;
  bool bold = false;
  bool italic = false;
  std::string font;
};
BOOST_DESCRIBE_STRUCT(PdfItem, (), (text, x, y, width, size, bold, italic, font))

struct PdfPicture {
  float x = 0;  // the lower left corner
  float y = 0;
  float width = 0;
  float height = 0;
  std::string png;  // in Base64
};
BOOST_DESCRIBE_STRUCT(PdfPicture, (), (x, y, width, height, png))

struct PdfPage {
  static constexpr std::array json_defaulted{"pictures"};

  float width = 0;
  float height = 0;
  std::vector<PdfItem> items;
  std::vector<PdfPicture> pictures;
};
BOOST_DESCRIBE_STRUCT(PdfPage, (), (width, height, items, pictures))

using Pages = std::span<const PdfPage>;

struct PdfPoint {
  size_t page = 0;  // from 1
  size_t item = 0;
  size_t offset = 0;  // in characters
};
BOOST_DESCRIBE_STRUCT(PdfPoint, (), (page, item, offset))

struct PdfTextEdit {
  PdfPoint start;
  PdfPoint end;
  std::string text;
};
BOOST_DESCRIBE_STRUCT(PdfTextEdit, (), (start, end, text))

}
