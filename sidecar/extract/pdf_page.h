// A PDF page has no paragraphs or tables, only lines in places. They are found again here.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "extract/layout.h"

namespace quelmor::sidecar {

// Words that follow each other without a wide gap; so a table's cell is a line of its own.
struct Line {
  std::string text;
  double left, top, right, bottom;  // points, from the top left corner
  size_t words;
  size_t block;  // lines that stand close together share one
  bool upright;

  double height() const { return bottom - top; }
};

struct PageTable {
  Table rows;
  std::vector<const Line*> lines;  // all that went into the rows
};

std::vector<PageTable> find_tables(std::span<const Line> lines);

// `lines` are in reading order. Inside a paragraph the line breaks stay.
std::string page_text(std::span<const Line> lines);

}
