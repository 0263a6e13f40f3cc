// Word documents, read as if every tracked change were accepted.
#include <charconv>
#include <set>

#include "base/text.h"
#include "base/utf8.h"
#include "extract/layout.h"
#include "extract/office.h"
#include "extract/readers.h"
#include "extract/word_numbers.h"
#include "server/refusal.h"

namespace quelmor::sidecar {
namespace {

// Deleted text, tab stops, and the second copy of a text box that is kept for older programs.
bool is_unseen(xml::Element element) {
  const std::string_view name = element.name();
  return name == "del" || name == "moveFrom" || name == "pPr" || name == "Fallback";
}

// Visits what is seen inside `container`; an element for which `visit` is true is not entered.
void walk(xml::Element container, const auto& visit) {
  const xml::Elements inside = container.descendants();
  for (auto at = inside.begin(); at != inside.end();) {
    if (is_unseen(*at) || visit(*at)) {
      at.skip_subtree();
    } else {
      ++at;
    }
  }
}

// A character in a symbol font is stored at U+F000 above its place in the font. In a text font that
// place is its Windows-1252 character; a symbol font's own picture is kept as Word keeps it.
std::string symbol(xml::Element sym) {
  const std::string_view hex = sym.attribute(sym.ns(), "char").value_or("");
  uint32_t code = 0;
  if (std::from_chars(hex.data(), hex.data() + hex.size(), code, 16).ptr != hex.data() + hex.size())
    return "";
  const std::string font = text::lower(sym.attribute(sym.ns(), "font").value_or(""));
  const bool symbol_font = font == "symbol" || font.starts_with("wingdings") || font == "webdings" ||
                           font.find("dingbats") != std::string::npos || font == "marlett" ||
                           font.starts_with("mt extra");
  if (code >= 0xF020 && code <= 0xF0FF && !symbol_font) {
    return decode_text(std::string(1, static_cast<char>(code - 0xF000)));
  }
  std::string character;
  text::append(character, static_cast<char32_t>(code));
  return text::is_utf8(character) ? character : "";
}

size_t grid_count(xml::Element owner, std::string_view properties, std::string_view name, size_t otherwise) {
  const auto list = child_of(owner, properties);
  const auto property = list ? child_of(*list, name) : std::nullopt;
  if (!property) return otherwise;
  return text::to_number<size_t>(property->attribute(owner.ns(), "val").value_or("")).value_or(otherwise);
}

// One part of the document, such as its body or a header, with the count of its lists.
class PartReader {
 public:
  explicit PartReader(ListNumbers numbers) : numbers_(std::move(numbers)) {}

  void add_blocks(xml::Element container, Paragraphs& out) {
    walk(container, [&](xml::Element block) {
      if (block.name() == "p") add_paragraph(block, out);
      if (block.name() == "tbl") out.add(read_table(block));
      return block.name() == "p" || block.name() == "tbl";
    });
  }

 private:
  void add_paragraph(xml::Element paragraph, Paragraphs& out) {
    const std::string number = numbers_.next(paragraph);
    std::string line;
    Paragraphs text_boxes;
    walk(paragraph, [&](xml::Element element) {
      const std::string_view name = element.name();
      if (name == "t") line += element.text();
      if (name == "sym") line += symbol(element);
      if (name == "tab" || name == "ptab") line += '\t';
      if (name == "br" || name == "cr") line += '\n';
      if (name == "noBreakHyphen") line += '-';
      if (name == "txbxContent") add_blocks(element, text_boxes);
      return name == "txbxContent";
    });
    if (!text::trim(line).empty()) line.insert(0, number);
    out.add(line);
    out.add(text_boxes.text());
  }

  Row read_row(xml::Element source) {
    Row row;
    size_t column = grid_count(source, "trPr", "gridBefore", 0);
    walk(source, [&](xml::Element cell) {
      if (cell.name() != "tc") return false;
      Paragraphs content;
      add_blocks(cell, content);
      row.add(column, content.text());
      column += grid_count(cell, "tcPr", "gridSpan", 1);
      return true;
    });
    return row;
  }

  Table read_table(xml::Element source) {
    Table table;
    walk(source, [&](xml::Element row) {
      if (row.name() == "tr") table.push_back(read_row(row));
      return row.name() == "tr";
    });
    return table;
  }

  ListNumbers numbers_;
};

}

Extracted read_word(std::string_view bytes) {
  const OfficeFile file(bytes);
  const std::string main_part = file.main_part();
  const xml::Document body = file.parse(main_part);
  if (body.root().name() != "document") throw refusal::damaged();

  const ListNumbers numbers(file, main_part);
  Paragraphs page;
  std::set<std::string> seen;  // sections often repeat one header
  const auto add_parts = [&, links = file.links(main_part)](std::string_view type) {
    for (const OfficeFile::Link& link : links) {
      if (link.type != type) continue;
      Paragraphs part;
      PartReader(numbers.anew()).add_blocks(file.parse(link.part).root(), part);
      if (seen.insert(part.text()).second) page.add(part.text());
    }
  };
  add_parts("header");
  PartReader(numbers.anew()).add_blocks(body.root(), page);
  for (const char* type : {"footnotes", "endnotes", "footer"}) add_parts(type);
  return {"docx", {page.text()}};
}

}
