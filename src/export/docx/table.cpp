/*
 * Writes a table block as a Word table, row by row. word_table has grid_of work out the column
 * widths once and uses them for both the grid and the cells, so the two agree. Widths are in twips
 * throughout.
 */
#include "export/docx/table.h"

#include <cmath>
#include <numeric>

#include "base/lists.h"
#include "base/text.h"
#include "export/docx/markup.h"

namespace quelmor::exports::docx {
namespace {

using text::concat;

std::string measure(std::string_view name, int twips) {
  return concat("<w:", name, R"( w:w=")", twips, R"(" w:type="dxa"/>)");
}

// Shares of 1 and 3 split a width of 9360 into 2340 and 7020. Shares beyond the last column are
// ignored; with too few, or a sum that is not positive, the columns are equally wide.
std::vector<int> grid_of(std::span<const float> shares, size_t columns, int width) {
  if (shares.size() >= columns) {
    shares = shares.first(columns);
    if (const float sum = std::accumulate(shares.begin(), shares.end(), 0.0f); sum > 0) {
      // Cutting off the fraction keeps rounding from making the columns wider than the table:
      // three equal shares of 1000 give 333 each.
      return lists::map(shares,
                        [&](float share) { return std::max(0, rounded(std::trunc(share * width / sum))); });
    }
  }
  // Divides by columns, which word_table has made sure is not 0.
  return std::vector<int>(columns, width / columns);
}

std::string properties(bool ruled, int width) {
  std::string borders;
  if (ruled) {
    for (std::string_view edge : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
      // w:sz counts eighths of a point, so these lines are a quarter of a point thick.
      borders += concat("<w:", edge, R"( w:val="single" w:sz="2" w:space="0" w:color="000000"/>)");
    }
    borders = concat("<w:tblBorders>", borders, "</w:tblBorders>");
  }
  return concat("<w:tblPr>", measure("tblW", width), borders, "<w:tblCellMar>", measure("top", 40),
                measure("left", 108), measure("bottom", 40), measure("right", 108),
                "</w:tblCellMar></w:tblPr>");
}

std::string cell(const Runs& runs, int width, bool bold) {
  // Word requires a paragraph in every cell, and paragraph writes one even when there are no runs.
  // Its spacing replaces the larger default of the styles part.
  return concat("<w:tc><w:tcPr>", measure("tcW", width), "</w:tcPr>",
                paragraph(R"(<w:spacing w:before="40" w:after="40"/>)", with_runs(runs, bold)), "</w:tc>");
}

}

std::string word_table(const Table& table, int width) {
  const size_t columns = table.columns();
  // Has to come before grid_of, and spares the document a table without a grid.
  if (columns == 0) return {};
  const std::vector<int> grid = grid_of(table.layout.widths, columns, width);

  std::string markup = concat("<w:tbl>", properties(table.layout.ruled, width), "<w:tblGrid>");
  for (const int column : grid) markup += concat(R"(<w:gridCol w:w=")", column, R"("/>)");
  markup += "</w:tblGrid>";
  for (size_t row = 0; row < table.rows.size(); ++row) {
    markup += "<w:tr>";
    for (size_t column = 0; column < columns; ++column) {
      // Only the first row can be a header, and its text is bold whatever its runs say.
      markup += cell(table.cell(row, column), grid[column], row == 0 && table.layout.header);
    }
    markup += "</w:tr>";
  }
  // Without a paragraph between them, Word would join two tables that follow each other.
  return markup + "</w:tbl>" + paragraph("", "");
}

}
