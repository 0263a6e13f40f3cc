/*
 * Writes the styles part: the document defaults, then Normal, the headings and the quote. The
 * look's font and sizes enter here, so body paragraphs need only name a style. Ids come from the
 * constants that the document's writer uses too, which keeps its references valid.
 */
#include "export/docx/styles.h"

#include "base/text.h"
#include "export/docx/markup.h"

namespace quelmor::exports::docx {
namespace {

using text::concat;

std::string defaults(const Look& look) {
  return concat("<w:docDefaults><w:rPrDefault><w:rPr>", fonts(look.font.value_or("Calibri")),
                size(half_points(look.size.value_or(kDefaultTextSize))), "</w:rPr></w:rPrDefault>",
                R"(<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="264" w:lineRule="auto"/></w:pPr>)",
                "</w:pPrDefault></w:docDefaults>");
}

// next is finished markup or empty; when it is empty, Word gives the following paragraph the same
// style.
std::string style(StyleName name, std::string_view next, std::string_view paragraph, std::string_view run) {
  return concat(R"(<w:style w:type="paragraph" w:styleId=")", name.id, R"(">)", valued("name", name.name),
                valued("basedOn", "Normal"), next, "<w:qFormat/><w:pPr>", paragraph, "</w:pPr><w:rPr>", run,
                "</w:rPr></w:style>");
}

int heading_half_points(const Look& look, int outline_level) {
  constexpr int kDefaults[kHeadingLevels]{32, 28, 26, 24, 22, 22};
  if (!look.heading) return kDefaults[outline_level];
  // The factor 2 turns points into half points, and 2.6 makes the top level 1.3 times as large: a
  // heading size of 14 gives 36 for level 0 and 28 for the others.
  return std::max(0, rounded(*look.heading * (outline_level == 0 ? 2.6f : 2.0f)));
}

}

std::string styles_part(const Look& look) {
  std::string styles = defaults(look);
  styles += R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal">)"
            R"(<w:name w:val="Normal"/><w:qFormat/></w:style>)";
  for (int level = 0; level < kHeadingLevels; ++level) {
    // Outline levels count from 0, so Heading1 has level 0.
    styles += style(kHeadingStyles[level], valued("next", "Normal"),
                    R"(<w:spacing w:before="240" w:after="80"/>)" + valued("outlineLvl", level),
                    concat(kBold, size(heading_half_points(look, level))));
  }
  styles += style(kQuoteStyle, "", R"(<w:ind w:left="720"/>)", kItalic);
  return root("styles", styles);
}

}
