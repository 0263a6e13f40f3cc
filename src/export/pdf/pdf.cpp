#include "export/pdf.h"

#include <cairo-pdf.h>

#include <cmath>
#include <numbers>

#include "base/scope.h"
#include "base/text.h"
#include "export/pdf/flow.h"
#include "export/pdf/pages.h"
#include "export/pdf/text.h"

namespace quelmor::exports::pdf {
namespace {

constexpr double kHairlineWidth = 0.5;
constexpr double kShadeRadius = 3;
constexpr Grey kShadeGrey = 245;

using Surface = Handle<cairo_surface_t, cairo_surface_destroy>;

cairo_status_t append_bytes(void* file, const unsigned char* data, unsigned size) noexcept {
  try {
    auto& bytes = *static_cast<Bytes*>(file);
    bytes.insert(bytes.end(), data, data + size);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

cairo_status_t take_bytes(void* source, unsigned char* data, unsigned size) noexcept {
  auto& rest = *static_cast<ByteView*>(source);
  if (size > rest.size()) return CAIRO_STATUS_READ_ERROR;
  std::ranges::copy(rest.first(size), data);
  rest = rest.subspan(size);
  return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw pdf_error();
}

class Painter {
 public:
  Painter(std::string_view title, PageSize page, std::span<const Bytes> pictures)
      : pictures_(pictures),
        surface_(cairo_pdf_surface_create_for_stream(append_bytes, &file_, page.width, page.height)) {
    const std::string writable =
        text::blanked(title, [](char32_t c) { return c == 0 || is_noncharacter(c); });
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE, writable.c_str());
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_CREATOR, "Quelmor AI");
    cairo_set_line_width(pen_.get(), kHairlineWidth);
  }

  void paint(const Page& page) {
    for (const Shade& shade : page.shades) paint(shade);
    for (const PictureAt& picture : page.drawing.pictures) paint(picture);
    for (const Hairline& line : page.drawing.lines) paint(line);
    for (const GlyphRun& run : page.drawing.runs) paint(run);
    cairo_show_page(pen_.get());
    check(cairo_status(pen_.get()));
  }

  Bytes finish() {
    cairo_surface_finish(surface_.get());
    check(cairo_surface_status(surface_.get()));
    return std::move(file_);
  }

 private:
  void use(Grey grey) { cairo_set_source_rgb(pen_.get(), grey / 255.0, grey / 255.0, grey / 255.0); }

  void paint(const Shade& shade) {
    constexpr double kQuarter = std::numbers::pi / 2;
    const double left = shade.x + kShadeRadius, right = shade.x + shade.width - kShadeRadius;
    const double top = shade.y + kShadeRadius, bottom = shade.y + shade.height - kShadeRadius;
    cairo_arc(pen_.get(), right, bottom, kShadeRadius, 0, kQuarter);
    cairo_arc(pen_.get(), left, bottom, kShadeRadius, kQuarter, 2 * kQuarter);
    cairo_arc(pen_.get(), left, top, kShadeRadius, 2 * kQuarter, 3 * kQuarter);
    cairo_arc(pen_.get(), right, top, kShadeRadius, 3 * kQuarter, 4 * kQuarter);
    use(kShadeGrey);
    cairo_fill(pen_.get());
  }

  void paint(const Hairline& line) {
    cairo_move_to(pen_.get(), line.x1, line.y1);
    cairo_line_to(pen_.get(), line.x2, line.y2);
    use(line.grey);
    cairo_stroke(pen_.get());
  }

  void paint(const GlyphRun& run) {
    use(run.grey);
    cairo_set_scaled_font(pen_.get(), run.font);
    cairo_show_text_glyphs(pen_.get(), run.text.data(), run.text.size(), run.glyphs.data(), run.glyphs.size(),
                           run.clusters.data(), run.clusters.size(), {});
  }

  void paint(const PictureAt& at) {
    cairo_surface_t* image = image_of(at.picture);
    if (!std::isfinite(at.x + at.y + at.width + at.height)) throw pdf_error();
    if (at.width <= 0 || at.height <= 0) return;
    cairo_save(pen_.get());
    cairo_translate(pen_.get(), at.x, at.y);
    cairo_scale(pen_.get(), at.width / cairo_image_surface_get_width(image),
                at.height / cairo_image_surface_get_height(image));
    cairo_set_source_surface(pen_.get(), image, 0, 0);
    cairo_paint(pen_.get());
    cairo_restore(pen_.get());
  }

  // Read once, so that the file holds it once.
  cairo_surface_t* image_of(size_t picture) {
    if (picture >= pictures_.size()) throw pdf_error();
    Surface& image = images_[picture];
    if (!image) {
      ByteView png = pictures_[picture];
      image.reset(cairo_image_surface_create_from_png_stream(take_bytes, &png));
      check(cairo_surface_status(image.get()));
    }
    return image.get();
  }

  std::span<const Bytes> pictures_;
  std::map<size_t, Surface> images_;
  Bytes file_;  // before the surface, which writes to it to the last
  Surface surface_;
  Handle<cairo_t, cairo_destroy> pen_{cairo_create(surface_.get())};
};

}

Bytes pdf_with(std::string_view title, std::span<const Block> blocks, const Look& look) {
  const Setup setup(look);
  Shaper shaper(look.font);
  std::vector<Page> pages = paginate(flow(blocks, setup, shaper), setup);
  add_running_lines(pages, look, setup, shaper);

  Painter painter(title, setup.page, look.pictures);
  for (const Page& page : pages) painter.paint(page);
  return painter.finish();
}

}
