/*
 * Makes the markup that shows a picture and later gives the picture files to the builder.
 * picture_run notes the index of each picture it shows, and add_to stores just those, so add_to
 * must follow the last picture_run. The files are shared by the whole document, while each part
 * that shows one refers to it through its own relationships.
 */
#include "export/docx/media.h"

#include <cmath>

#include "base/text.h"
#include "export/docx/markup.h"

namespace quelmor::exports::docx {
namespace {

using text::concat;

// Relative to the word folder, as relationships want it; add_to puts the folder in front. Index 0
// becomes media/image1.png.
std::string path_of(size_t picture) {
  return concat("media/image", picture + 1, ".png");
}

int emu(float points) {
  // A point is 12,700 EMU. A size below one point, or one that is not a number, counts as one
  // point.
  return rounded(std::fmax(points, 1.0f) * 12'700);
}

}

std::string Media::picture_run(const field::Picture& shown, office::Relationships& relationships) {
  // Checked before anything is noted, so a picture that cannot be shown leaves no relationship and
  // no file behind.
  if (shown.picture >= pictures_.size() || !is_png(pictures_[shown.picture])) return {};
  shown_.insert(shown.picture);
  // Counts showings, not pictures: one picture shown twice gets the ids 1 and 2, since drawings
  // need ids of their own.
  ++drawings_;

  constexpr std::string_view kPictureNamespace = "http://schemas.openxmlformats.org/drawingml/2006/picture";
  const std::string extent = concat(R"(cx=")", emu(shown.width), R"(" cy=")", emu(shown.height), '"');
  const std::string identity = concat(R"(id=")", drawings_, R"(" name="Picture )", drawings_, '"');
  const std::string picture = concat(
      R"(<pic:pic xmlns:pic=")", kPictureNamespace, R"("><pic:nvPicPr><pic:cNvPr )", identity,
      R"(/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=")",
      relationships.add("image", path_of(shown.picture)),
      R"("/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext )",
      extent, R"(/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>)");
  return run("", concat(R"(<w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent )",
                        extent, "/><wp:docPr ", identity, R"(/><a:graphic xmlns:a=")",
                        office::kDrawingNamespace, R"(">)", R"(<a:graphicData uri=")", kPictureNamespace,
                        R"(">)", picture, "</a:graphicData></a:graphic></wp:inline></w:drawing>"));
}

void Media::add_to(office::Builder& builder) const {
  for (const size_t picture : shown_) builder.add_png("word/" + path_of(picture), pictures_[picture]);
}

}
