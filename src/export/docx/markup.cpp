/*
 * Builds the strings of WordprocessingML that the writers of the single parts join together.
 * Properties and content arrive as finished markup and go in unchanged; plain text is escaped in
 * text_run, and font names in fonts. with_runs leads styled text through text_run, and run and
 * paragraph wrap what comes out.
 */
#include "export/docx/markup.h"

#include <cmath>

#include "base/text.h"
#include "export/office.h"

namespace quelmor::exports::docx {
namespace {

using text::concat;

// Spares a plain paragraph or run an empty pPr or rPr.
std::string element_unless_empty(std::string_view name, std::string_view content) {
  return content.empty() ? "" : concat("<w:", name, '>', content, "</w:", name, '>');
}

}

int rounded(float value) {
  constexpr float kLimit = 1e9;
  // NaN would pass through clamp unchanged and has no integer value, so it is caught first. The
  // limit lies within the range of int, so the cast cannot overflow.
  return std::isnan(value) ? 0 : static_cast<int>(std::lround(std::clamp(value, -kLimit, kLimit)));
}

std::string root(std::string_view name, std::string content) {
  const std::string start_tag = concat(
      "<w:", name, R"( xmlns:w=")", office::kWordNamespace, R"(" xmlns:r=")", office::kRelationshipsNamespace,
      R"(" xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing">)");
  return office::enclosed(start_tag, std::move(content), concat("</w:", name, '>'));
}

std::string valued(std::string_view name, std::string_view value) {
  return concat("<w:", name, R"( w:val=")", value, R"("/>)");
}

std::string valued(std::string_view name, int64_t value) {
  // concat gives a string, so this calls the overload above and not itself.
  return valued(name, concat(value));
}

std::string fonts(std::string_view family) {
  const std::string name = office::escaped(family);
  return concat(R"(<w:rFonts w:ascii=")", name, R"(" w:hAnsi=")", name, R"(" w:cs=")", name, R"("/>)");
}

std::string size(int half_points) {
  // Word keeps a separate size for complex scripts such as Arabic, so both are set.
  return valued("sz", half_points) + valued("szCs", half_points);
}

std::string tab_stop(std::string_view align, int twips) {
  return concat(R"(<w:tab w:val=")", align, R"(" w:pos=")", twips, R"("/>)");
}

std::string paragraph(std::string_view properties, std::string_view runs) {
  return concat("<w:p>", element_unless_empty("pPr", properties), runs, "</w:p>");
}

std::string run(std::string_view properties, std::string_view content) {
  return concat("<w:r>", element_unless_empty("rPr", properties), content, "</w:r>");
}

std::string text_run(std::string_view properties, std::string_view text) {
  std::string content;
  // line_break is empty for the first line and holds the break from then on, so breaks stand only
  // between lines; tab does the same within a line. "a\tb\nc" gives a, a tab, b, a break, c, all
  // in one run.
  for (std::string_view line_break; std::string_view line : text::split(text, "\n")) {
    content += std::exchange(line_break, R"(<w:br w:type="textWrapping"/>)");
    for (std::string_view tab; std::string_view part : text::split(line, "\t")) {
      content += std::exchange(tab, "<w:tab/>");
      // Without xml:space, spaces at either end of the text would be lost.
      if (!part.empty()) content += concat(R"(<w:t xml:space="preserve">)", office::escaped(part), "</w:t>");
    }
  }
  return run(properties, content);
}

std::string with_runs(const Runs& runs, bool all_bold) {
  std::string markup;
  for (const TextRun& each : runs) {
    std::string properties;
    // The schema's order is fonts, bold, italic.
    if (each.code) properties += fonts(kCodeFont);
    if (each.bold || all_bold) properties += kBold;
    if (each.italic) properties += kItalic;
    markup += text_run(properties, each.text);
  }
  return markup;
}

}
