/*
 * Turns blocks and a look into the bytes of a Word file. docx_with makes one Writer per call, and
 * its write turns the blocks into markup in order, then closes the body with the section
 * properties. Numbering, relationships and shown pictures pile up in the Writer while that markup
 * is made, so the parts that depend on them are added afterwards. A Writer therefore serves for a
 * single write.
 */
#include "export/docx.h"

#include <cmath>

#include "base/text.h"
#include "export/docx/markup.h"
#include "export/docx/numbering.h"
#include "export/docx/running.h"
#include "export/docx/styles.h"
#include "export/docx/table.h"

namespace quelmor::exports {
namespace docx {
namespace {

using text::concat;

constexpr std::string_view kDocumentPart = "word/document.xml";
constexpr std::string_view kTightSpacing = R"(<w:spacing w:after="40"/>)";
constexpr int kCodeHalfPoints = 20;
// In twips, so 36 points: the farthest that page_setup sets a header or footer from the edge of
// the paper.
constexpr int kMaxRunningDistance = 720;

// Without it, Word opens the file in the mode of an old version.
constexpr auto kSettings = R"(<w:compat><w:compatSetting w:name="compatibilityMode" )"
                           R"(w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>)";

struct RunningKind {
  std::string_view name;
  std::string_view root;
  // A pointer to a member of Look, so that the same code reads the header's lines or the footer's.
  std::vector<Running> Look::*lines;
};
constexpr RunningKind kRunningKinds[]{{"header", "hdr", &Look::header}, {"footer", "ftr", &Look::footer}};

// A negative first-line indent becomes a hanging one of the same size: -18 points give
// w:hanging="360". Left alignment is not written, and any other follows the indent, where the
// schema wants it.
std::string indentation(const Indent& indent) {
  return concat(R"(<w:ind w:left=")", twips(indent.left),
                indent.first >= 0 ? R"(" w:firstLine=")" : R"(" w:hanging=")", twips(std::abs(indent.first)),
                R"("/>)", indent.align == Align::Left ? "" : valued("jc", to_word(indent.align)));
}

class Writer {
 public:
  explicit Writer(const Look& look) : look_(look), media_(look) {}

  Bytes write(std::span<const Block> blocks) {
    std::string body = "<w:body>";
    for (const Block& block : blocks) {
      body += std::visit([&](const auto& kind) { return markup(kind); }, block);
      // Any block but an item closes the open lists, even a page break that writes nothing, so
      // ordered items after it are numbered in a new list.
      if (!std::holds_alternative<Item>(block)) numbering_.end_lists();
    }
    body += section() + "</w:body>";

    add_part("styles", "styles.xml", styles_part(look_));
    add_part("numbering", "numbering.xml", numbering_.part());
    add_part("settings", "settings.xml", root("settings", kSettings));
    // The document comes after the three parts above because each add_part puts an entry into
    // relationships_, and the builder is given them here. The ids of headers, footers and pictures
    // are in there already, from the making of the body.
    builder_.add_xml(kDocumentPart, "wordprocessingml.document.main", root("document", std::move(body)),
                     relationships_);
    // By now the body, the headers and the footers have all noted which pictures they show.
    media_.add_to(builder_);
    return builder_.finish();
  }

 private:
  std::string markup(const Heading& heading) {
    // Ranks count from 1, the styles from 0; a rank must lie between 1 and 6, the number of
    // heading styles.
    return paragraph(valued("pStyle", kHeadingStyles[heading.rank() - 1].id), with_runs(heading.runs));
  }

  std::string markup(const Paragraph& block) {
    std::string properties;
    if (block.quote) properties += valued("pStyle", kQuoteStyle.id);
    if (block.indent) properties += indentation(*block.indent);
    return paragraph(properties, with_runs(block.runs));
  }

  std::string markup(const Item& item) {
    // place changes the state of the lists, so it is called once for each item and in document
    // order.
    return paragraph(concat(numbering_.place(item), kTightSpacing), with_runs(item.runs));
  }

  std::string markup(const Table& table) { return word_table(table, text_width_); }

  std::string markup(const Code& code) {
    return paragraph("", text_run(fonts(kCodeFont) + size(kCodeHalfPoints), code.text));
  }

  std::string markup(Rule) { return paragraph("", ""); }

  std::string markup(const PageBreak& page_break) {
    return page_break.unless_on ? "" : paragraph("", run("", R"(<w:br w:type="page"/>)"));
  }

  // One paragraph holds the whole block: a left tab stop at each picture's x, 72 points giving
  // 1440 twips, and a tab run before each picture that can be shown. A negative x counts as 0.
  std::string markup(const Pictures& pictures) {
    std::string stops, runs;
    for (const PictureAt& at : pictures) {
      stops += tab_stop("left", std::max(0, twips(at.x)));
      const std::string picture = media_.picture_run({at.picture, at.width, at.height}, relationships_);
      if (!picture.empty()) runs += concat(kTabRun, picture);
    }
    // The schema wants at least one stop inside w:tabs, so a block without pictures gets no such
    // element.
    if (!stops.empty()) stops = concat("<w:tabs>", stops, "</w:tabs>");
    return paragraph(concat(stops, kTightSpacing), runs);
  }

  // Adds the header and footer parts as a side effect, so it runs before the relationships and
  // pictures are handed to the builder. all_of holds for an empty list, so a missing header or
  // footer does not by itself call for a different first page.
  std::string section() {
    // One switch gives the first page its own header and its own footer, so each then needs such a part.
    const bool first_page_differs = !std::ranges::all_of(look_.header, &Running::first) ||
                                    !std::ranges::all_of(look_.footer, &Running::first);
    std::string references;
    for (const RunningKind& kind : kRunningKinds) {
      if ((look_.*kind.lines).empty()) continue;
      references += add_running_part(kind, false);
      // If just one header line skips the first page, the footer gets a first-page part too,
      // though with the same lines; without it the first page would show no footer.
      if (first_page_differs) references += add_running_part(kind, true);
    }
    return concat("<w:sectPr>", references, page_setup(), first_page_differs ? "<w:titlePg/>" : "",
                  "</w:sectPr>");
  }

  std::string page_setup() const {
    // Headers and footers stand halfway into their margin, within bounds: a top margin of 36
    // points is 720 twips and gives 360, one of 100 points gives 720 instead of 1000, and a
    // negative one gives 0.
    const int top = twips(margins_.top);
    const int bottom = twips(margins_.bottom);
    return concat(R"(<w:pgSz w:w=")", twips(page_.width), R"(" w:h=")", twips(page_.height),
                  R"("/><w:pgMar w:top=")", top, R"(" w:right=")", twips(margins_.right), R"(" w:bottom=")",
                  bottom, R"(" w:left=")", twips(margins_.left), R"(" w:header=")",
                  std::clamp(top / 2, 0, kMaxRunningDistance), R"(" w:footer=")",
                  std::clamp(bottom / 2, 0, kMaxRunningDistance), R"(" w:gutter="0"/>)");
  }

  // Returns the section's reference to the part.
  std::string add_running_part(const RunningKind& kind, bool first_page) {
    // Ids in a header or footer are looked up in that part's own relationships, not the
    // document's, so each part starts with an empty set.
    office::Relationships relationships;
    std::string paragraphs;
    for (const Running& line : look_.*kind.lines) {
      // The default part takes all the lines, the first-page part just those marked first.
      if (line.first || !first_page)
        paragraphs += running_paragraph(line, text_width_, media_, relationships);
    }
    if (paragraphs.empty()) paragraphs = paragraph("", "");  // the schema asks for one
    // The number keeps the two files of a kind apart: header1.xml is the default, header2.xml is
    // for the first page.
    const std::string id = add_part(kind.name, concat(kind.name, first_page ? 2 : 1, ".xml"),
                                    root(kind.root, paragraphs), relationships);
    return concat("<w:", kind.name, R"(Reference w:type=")", first_page ? "first" : "default", R"(" r:id=")",
                  id, R"("/>)");
  }

  // Returns the id by which the document refers to the part.
  std::string add_part(std::string_view kind, std::string_view file, std::string xml,
                       const office::Relationships& relationships = {}) {
    // The builder wants the path within the package, the relationship a path relative to the
    // document's folder: "word/styles.xml" against "styles.xml".
    builder_.add_xml(concat("word/", file), concat("wordprocessingml.", kind), std::move(xml), relationships);
    return relationships_.add(kind, file);
  }

  // Held by reference, so the look must outlive the Writer.
  const Look& look_;
  const PageSize page_ = look_.page.value_or(kA4);
  const Margins margins_ = look_.margins.value_or(kDefaultMargins);
  // Computed from the two members above, which must stay declared before it. A page of 612 points
  // with margins of 72 leaves 468, or 9360 twips. fmax gives kMinTextWidth when the margins leave
  // less, and also when the result is not a number.
  const int text_width_ = twips(std::fmax(page_.width - margins_.left - margins_.right, kMinTextWidth));
  office::Builder builder_{kDocumentPart};
  office::Relationships relationships_;
  Numbering numbering_;
  Media media_;
};

}
}

Bytes docx_with(std::span<const Block> blocks, const Look& look) {
  return docx::Writer(look).write(blocks);
}

}
