/*
 * Builds a workbook from the tables among the blocks, one sheet for each table that has columns.
 * xlsx() walks the blocks and hands each such table to Workbook, which has a Sheet turn it into
 * XML and adds that to the package at once. The sheets share one Styles and one SheetNames, so
 * style indexes and names hold across the whole workbook. The styles part and the workbook part
 * list what the sheets have gathered, so finish() writes them last.
 */
#include "export/xlsx.h"

#include <cmath>

#include "base/regex.h"
#include "base/text.h"
#include "export/office.h"
#include "export/xlsx/markup.h"
#include "export/xlsx/number.h"
#include "export/xlsx/sheet_names.h"
#include "export/xlsx/styles.h"

namespace quelmor::exports {
namespace {

using text::concat;

constexpr std::string_view kWorkbookPart = "xl/workbook.xml";
constexpr size_t kMaxRows = 1'048'576;
constexpr size_t kMaxColumns = 16'384;
constexpr size_t kMaxCellLength = 32'767;

// Excel reads "_x0041_" as "A" unless its first underscore is itself written that way.
std::string literal(std::string_view text) {
  // The lookahead takes in nothing, so only the underscore is replaced: "_x0041_" becomes
  // "_x005F_x0041_", which Excel shows as it was typed.
  static const Regex kLooksEncoded("_(?=x[0-9A-Fa-f]{4}_)");
  std::string escaped = office::escaped(text);
  return text::contains(escaped, "_x") ? kLooksEncoded.replace_all(escaped, "_x005F_") : escaped;
}

// "A" to "Z", then "AA".
std::string column_name(size_t column) {
  // These digits have no zero, hence the minus one: column 26 gives column_name(0) and "A", so
  // "AA", and column 701 gives "ZZ".
  return concat(column < 26 ? "" : column_name(column / 26 - 1), static_cast<char>('A' + column % 26));
}

// Wide enough for the cell's longest line, in Excel's unit: the width of a digit.
double fitted_width(std::string_view cell) {
  constexpr double kMaxWidth = 255, kPadding = 2, kWideLetter = 1.4, kIdeograph = 2;
  constexpr char32_t kFirstIdeograph = 0x2E80;
  double widest = 0, line = 0;
  for (const text::Char c : text::Chars(cell)) {
    line += c.value >= kFirstIdeograph ? kIdeograph : text::is_upper(c.value) ? kWideLetter : 1;
    // The line's width went into widest at its last character, so the break itself counts for
    // nothing.
    if (c.value == '\n') line = 0;
    widest = std::max(widest, line);
  }
  return std::min(std::ceil(widest) + kPadding, kMaxWidth);
}

class Sheet {
 public:
  Sheet(const Table& table, Styles& styles) : styles_(styles), widths_(table.columns()) {
    if (widths_.size() > kMaxColumns) throw office::build_error();
    for (size_t row = 0; row < table.rows.size(); ++row) {
      // An empty row is left out but keeps its number, so the rows below it stay where the table
      // has them.
      if (!table.rows[row].empty()) add_row(row, table.rows[row]);
    }
  }

  // Gives rows_ away, so it can only be called on a Sheet that is about to go.
  std::string part() && {
    std::string columns;
    for (size_t column = 1; const double width : widths_) {
      columns += concat(R"(<col min=")", column, R"(" max=")", column, R"(" width=")", width,
                        R"(" customWidth="1"/>)");
      ++column;
    }
    const std::string head =
        concat(R"(<sheetViews><sheetView workbookViewId="0">)"
               R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
               "</sheetView></sheetViews><cols>",
               columns, "</cols><sheetData>");
    return spreadsheet_root("worksheet", office::enclosed(head, std::move(rows_), "</sheetData>"));
  }

 private:
  void add_row(size_t row, const Table::Row& cells) {
    if (row >= kMaxRows) throw office::build_error();
    rows_ += concat(R"(<row r=")", row + 1, R"(">)");
    for (size_t column = 0; column < cells.size(); ++column) {
      add_cell(row, column, text::trim(text_of(cells[column])));
    }
    rows_ += "</row>";
  }

  void add_cell(size_t row, size_t column, std::string_view cell) {
    // Comes before the return, so that even a column of empty cells gets the padding's width of 2.
    // No row may have more cells than table.columns(), which sized widths_.
    widths_[column] = std::max(widths_[column], fitted_width(cell));
    if (cell.empty()) return;
    if (text::count_utf16(cell) > kMaxCellLength) throw office::build_error();

    // The first row is the header and stays text, so a year such as 2024 is not turned into a
    // number there.
    const auto figure = row == 0 ? std::nullopt : number(cell);
    const size_t style = figure     ? styles_.of_format(figure->format)
                         : row == 0 ? Styles::kBold
                                    : Styles::kPlain;
    rows_ += concat(R"(<c r=")", column_name(column), row + 1, R"(" s=")", style);
    rows_ += figure ? concat(R"("><v>)", figure->value, "</v></c>")
                    : concat(R"(" t="inlineStr"><is><t>)", literal(cell), "</t></is></c>");
  }

  Styles& styles_;
  std::vector<double> widths_;
  std::string rows_;
};

class Workbook {
 public:
  bool empty() const { return count_ == 0; }

  void add_sheet(std::string_view title, const Table& table) {
    // The relationship's target is relative to the workbook part in xl/, so only the builder's
    // path has that prefix.
    const std::string file = concat("worksheets/sheet", ++count_, ".xml");
    builder_.add_xml("xl/" + file, "spreadsheetml.worksheet", Sheet(table, styles_).part());
    sheets_ += concat(R"(<sheet name=")", literal(names_.sheet_name(title)), R"(" sheetId=")", count_,
                      R"(" r:id=")", relationships_.add("worksheet", file), R"("/>)");
  }

  Bytes finish() {
    builder_.add_xml("xl/styles.xml", "spreadsheetml.styles", styles_.part());
    relationships_.add("styles", "styles.xml");
    builder_.add_xml(kWorkbookPart, "spreadsheetml.sheet.main",
                     spreadsheet_root("workbook", concat("<bookViews><workbookView/></bookViews><sheets>",
                                                         sheets_, "</sheets>")),
                     relationships_);
    return builder_.finish();
  }

 private:
  office::Builder builder_{kWorkbookPart};
  office::Relationships relationships_;
  Styles styles_;
  SheetNames names_;
  std::string sheets_;
  size_t count_ = 0;
};

}

Bytes xlsx(std::span<const Block> blocks) {
  Workbook workbook;
  std::string title;
  for (const Block& block : blocks) {
    if (const auto* heading = std::get_if<Heading>(&block)) title = text_of(heading->runs);
    if (const auto* table = std::get_if<Table>(&block); table && table->columns() > 0) {
      // The exchange uses the title up: after a heading "Sales", the first table's sheet is
      // "Sales" and a second one, with no heading of its own, is "Table 2".
      workbook.add_sheet(std::exchange(title, {}), *table);
    }
  }
  if (workbook.empty()) {
    throw AppError("export.no_table",
                   "There is no table here to put in a spreadsheet. Save it as Word instead.");
  }
  return workbook.finish();
}

}
