// Excel workbooks: a page a sheet, under the sheet's name. A formula reads as its last result.
#include <algorithm>
#include <map>

#include "base/text.h"
#include "extract/cell_format.h"
#include "extract/layout.h"
#include "extract/office.h"
#include "extract/readers.h"
#include "server/refusal.h"

namespace quelmor::sidecar {
namespace {

// What the sheets of a workbook share.
struct Shared {
  // In the order of the file, since cells refer to a string by its position.
  std::vector<std::string> strings;
  std::vector<CellFormat> formats;  // by style
  Epoch epoch = Epoch::From1900;
};

// A missing or unreadable number reads as 0, so a cell that names no style takes the first one.
unsigned number_at(xml::Element element, std::string_view attribute) {
  return text::to_number<unsigned>(element.attribute(attribute).value_or("")).value_or(0);
}

// A missing list gives an empty range, so callers can loop over it without a check.
xml::Elements items_of(xml::Element parent, std::string_view list) {
  const auto found = child_of(parent, list);
  return found ? found->children() : xml::Elements{};
}

// Joins the pieces of a text whose parts are formatted differently: "Net " and "total" give "Net
// total". Text directly under `rPh` is a reading aid to the same words and would repeat them.
std::string rich_text(xml::Element item) {
  std::string joined;
  for (const xml::Element part : item.descendants()) {
    const bool is_pronunciation = part.parent()->name() == "rPh";
    if (part.name() == "t" && !is_pronunciation) joined += part.text();
  }
  return text::replace_all(joined, "_x000D_", "");  // how Excel stores a carriage return
}

std::vector<CellFormat> read_formats(xml::Element styles) {
  std::map<unsigned, std::optional<std::string_view>> codes;
  for (const xml::Element format : items_of(styles, "numFmts")) {
    codes[number_at(format, "numFmtId")] = format.attribute("formatCode");
  }
  std::vector<CellFormat> formats;
  for (const xml::Element style : items_of(styles, "cellXfs")) {
    // An id that `numFmts` doesn't define gets an empty code from the map, and `cell_format` has
    // the id alone to go by.
    const unsigned id = number_at(style, "numFmtId");
    // One entry for each style, in file order, because a cell's `s` is an index into this list.
    formats.push_back(cell_format(id, codes[id]));
  }
  return formats;
}

Shared read_shared(const OfficeFile& file, xml::Element workbook,
                   const std::vector<OfficeFile::Link>& links) {
  Shared shared;
  if (const auto properties = child_of(workbook, "workbookPr")) {
    const auto flag = properties->attribute("date1904");
    if (flag == "1" || flag == "true") shared.epoch = Epoch::From1904;
  }
  for (const OfficeFile::Link& link : links) {
    if (link.type == "styles") shared.formats = read_formats(file.parse(link.part).root());
    if (link.type != "sharedStrings") continue;
    const xml::Document strings = file.parse(link.part);
    for (const xml::Element item : strings.root().children()) {
      // An empty string is kept too; dropping it would shift the index of each string after it.
      shared.strings.push_back(rich_text(item));
    }
  }
  return shared;
}

std::string cell_text(xml::Element cell, const Shared& shared) {
  // Text written in the cell itself comes first, as it needs no lookup in the shared strings.
  if (const auto written = child_of(cell, "is")) return rich_text(*written);
  const auto stored = child_of(cell, "v");
  if (!stored || stored->text().empty()) return {};
  const std::string_view value = stored->text(), type = cell.attribute("t").value_or("n");

  if (type == "s") {
    const auto index = text::to_number<size_t>(value);
    // An index past the end refuses the whole workbook, rather than leaving a gap in the text
    // unnoticed.
    if (!index || *index >= shared.strings.size()) throw refusal::damaged();
    return shared.strings[*index];
  }
  if (type == "b") return value == "1" ? "TRUE" : "FALSE";
  const auto number = type == "n" ? text::to_number<double>(value) : std::nullopt;
  // Types other than "s", "b" and "n", such as a formula's text or an error, are given as stored,
  // and so is a number that can't be parsed.
  if (!number) return std::string(value);
  const unsigned style = number_at(cell, "s");
  // A style beyond the list falls back to a plain number, so a missing styles part doesn't stop
  // the reading.
  const CellFormat format = style < shared.formats.size() ? shared.formats[style] : CellFormat::Number;
  return format_cell(*number, format, shared.epoch);
}

// "C7" lies in column 3; a cell without a reference follows the one before.
size_t column_of(xml::Element cell, size_t previous) {
  size_t column = 0;
  for (const char c : cell.attribute("r").value_or("")) {
    // The letters are digits in base 26 with A as 1: "AB7" gives 1, then 1 * 26 + 2 = 28. The
    // row's digits are passed over.
    if (c >= 'A' && c <= 'Z') column = column * 26 + static_cast<size_t>(c - 'A' + 1);
  }
  return column > 0 ? column : previous + 1;
}

Table read_sheet(xml::Element sheet, const Shared& shared) {
  Table table;
  for (const xml::Element source : items_of(sheet, "sheetData")) {
    Row row;
    // Starting from 0 puts a first cell without a reference in column 1.
    for (size_t column = 0; const xml::Element cell : source.children()) {
      column = column_of(cell, column);
      row.add(column, cell_text(cell, shared));
    }
    // Rows that end up without cells are left out, so blank stretches of a sheet add nothing to
    // the table.
    if (!row.cells().empty()) table.push_back(std::move(row));
  }
  return table;
}

// The id's namespace differs between the transitional and the strict form of Office Open XML, so
// both are tried.
std::optional<std::string_view> link_id(xml::Element sheet) {
  const auto id =
      sheet.attribute("http://schemas.openxmlformats.org/officeDocument/2006/relationships", "id");
  return id ? id : sheet.attribute("http://purl.oclc.org/ooxml/officeDocument/relationships", "id");
}

}

Extracted read_workbook(std::string_view bytes) {
  const OfficeFile file(bytes);
  const std::string main_part = file.main_part();
  const xml::Document workbook = file.parse(main_part);
  if (workbook.root().name() != "workbook") throw refusal::damaged();
  const auto links = file.links(main_part);
  const Shared shared = read_shared(file, workbook.root(), links);

  Extracted extracted{"xlsx", {}};
  for (const xml::Element sheet : items_of(workbook.root(), "sheets")) {
    // Sheets are taken in the workbook's order and matched to their parts by id, as the order of
    // the links needn't be the same.
    const auto link = std::ranges::find(links, link_id(sheet).value_or(""), &OfficeFile::Link::id);
    if (link == links.end()) throw refusal::damaged();
    const Table table = read_sheet(file.parse(link->part).root(), shared);
    Paragraphs page;
    // An empty sheet goes without its name but still gets a page, so a page's position stays that
    // of its sheet.
    if (!table.empty()) page.add(sheet.attribute("name").value_or(""));
    page.add(table);
    extracted.pages.push_back(page.text());
  }
  return extracted;
}

}
