/*
 * Collects the number formats that cells ask for and writes them out as the workbook's styles
 * part. A style index is a position in the cellXfs list, where the two fixed styles come first and
 * the formats follow in the order of formats_. Indexes already given stay valid because formats
 * are only added at the end, but part() has to come after the last of_format(), or a cell would
 * name a style that is not there.
 */
#include "export/xlsx/styles.h"

#include "base/text.h"
#include "export/xlsx/markup.h"

namespace quelmor::exports {

using text::concat;

size_t Styles::of_format(const std::string& format) {
  if (format.empty()) return kPlain;
  const size_t index = std::ranges::find(formats_, format) - formats_.begin();
  if (index == formats_.size()) formats_.push_back(format);
  return kFixedStyles + index;
}

std::string Styles::part() const {
  // Excel keeps the ids below this for its built-in formats.
  constexpr size_t kFirstOwnFormatId = 164;
  std::string formats;
  std::string styles = R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
                       R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)";
  // Both lists grow in one pass, so that each xf names the id its format was just given: 164 for
  // style 2, 165 for style 3.
  for (size_t id = kFirstOwnFormatId; const std::string& format : formats_) {
    formats += concat(R"(<numFmt numFmtId=")", id, R"(" formatCode=")", format, R"("/>)");
    styles += concat(R"(<xf numFmtId=")", id++,
                     R"(" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)");
  }
  if (!formats.empty())
    formats = concat(R"(<numFmts count=")", formats_.size(), R"(">)", formats, "</numFmts>");
  return spreadsheet_root(
      "styleSheet",
      concat(
          formats,
          R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font>)"
          R"(<font><b/><sz val="11"/><name val="Calibri"/></font></fonts>)"
          R"(<fills count="2"><fill><patternFill patternType="none"/></fill>)"
          R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
          R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
          R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
          R"(<cellXfs count=")",
          kFixedStyles + formats_.size(), R"(">)", styles,
          R"(</cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"));
}

}
