/*
 * Writes one line of a header or footer as a paragraph whose left, centre and right portions are
 * set apart by tabs. running_paragraph sets up a FieldWriter with the line's text size, and
 * std::visit picks the overload that turns each field into runs. Page numbers become Word fields,
 * which Word works out itself.
 */
#include "export/docx/running.h"

#include "base/text.h"
#include "export/docx/markup.h"

namespace quelmor::exports::docx {
namespace {

using text::concat;

struct FieldWriter {
  std::string operator()(const field::Text& field) const {
    // Line breaks are dropped because the whole line has to stay in one paragraph line; text_run
    // would write them as breaks.
    return text_run(properties, text::replace_all(field.text, "\n", ""));
  }
  std::string operator()(field::Page) const { return computed("PAGE"); }
  std::string operator()(field::Pages) const { return computed("NUMPAGES"); }
  std::string operator()(const field::Picture& field) const {
    return media.picture_run(field, relationships);
  }

  // A run for each step, as Word writes it: other programs lose the size of a field held in one run.
  std::string computed(std::string_view instruction) const {
    const auto mark = [&](std::string_view type) {
      return run(properties, concat(R"(<w:fldChar w:fldCharType=")", type, R"("/>)"));
    };
    // The "1" is the stored result, shown until Word updates the field.
    return concat(mark("begin"), run(properties, concat("<w:instrText>", instruction, "</w:instrText>")),
                  mark("separate"), text_run(properties, "1"), mark("end"));
  }

  std::string all(const std::vector<Field>& fields) const {
    std::string runs;
    for (const Field& field : fields) runs += std::visit(*this, field);
    return runs;
  }

  std::string properties;
  // References, so a FieldWriter must not outlive the call that made it.
  Media& media;
  office::Relationships& relationships;
};

}

std::string running_paragraph(const Running& line, int width, Media& media,
                              office::Relationships& relationships) {
  // Without a size of its own the line gets no run properties and takes the document's default.
  const FieldWriter fields{line.size ? size(half_points(*line.size)) : "", media, relationships};
  std::string runs = fields.all(line.left);
  // A right portion needs this tab even when the centre is empty, or it would land on the centre
  // stop.
  if (!line.center.empty() || !line.right.empty()) runs += concat(kTabRun, fields.all(line.center));
  if (!line.right.empty()) runs += concat(kTabRun, fields.all(line.right));
  // A text width of 9360 puts the stops at 4680 and 9360.
  return paragraph(concat("<w:tabs>", tab_stop("center", width / 2), tab_stop("right", width),
                          R"(</w:tabs><w:spacing w:after="0"/>)"),
                   runs);
}

}
