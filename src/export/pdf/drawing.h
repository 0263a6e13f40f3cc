// What the layout makes and the painter draws: marks at their places. Lengths are in points, and y grows
// downwards.
#pragma once

#include <cairo.h>

#include "export/blocks.h"

namespace quelmor::exports::pdf {

// "export.pdf"
AppError pdf_error();

// From 0, which is black, to 255.
using Grey = uint8_t;

// Glyphs of one font from left to right, with the text that each cluster of them stands for.
struct GlyphRun {
  cairo_scaled_font_t* font;  // lives as long as the shaper that chose it
  Grey grey;
  std::string text;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
};

struct Hairline {
  double x1, y1, x2, y2;
  Grey grey;
};

struct Drawing {
  // Takes over the marks of another, moved right and down.
  void add(Drawing other, double right, double down);

  std::vector<GlyphRun> runs;
  std::vector<Hairline> lines;
  std::vector<PictureAt> pictures;
};

// A slice of the text area that is never split across pages. Its top is at y = 0.
struct Band {
  Drawing drawing;
  double height = 0;
  double gap = 0;  // above it, unless it begins a page
  bool begins_page = false;
  std::optional<size_t> unless_on;  // the page, from 0, on which it begins no other: `PageBreak::unless_on`
  bool keeps_with_next = false;
  bool shaded = false;
  std::shared_ptr<const Band> table_head;  // comes above it when it begins a page
};

// The background of a code block.
struct Shade {
  double x, y, width, height;
};

struct Page {
  std::vector<Shade> shades;
  Drawing drawing;
  // Of the text area, about its top left corner: a page of a file made again from another's pages is set
  // smaller where that holds what the page held. The header and the footer keep their size.
  double scale = 1;
  Drawing header;
  Drawing footer;
};

}
