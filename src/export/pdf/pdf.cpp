/*
 * Lays blocks out as pages and paints them through cairo into a PDF in memory. The blocks become
 * bands, the bands pages, and the running lines follow once the number of pages is settled; the
 * painter then writes one page after another. When look.pages is set, what each page of the
 * earlier file held is laid out apart and set smaller if it needs more room than it had. A failure
 * in cairo is kept as its status until check throws it as the PDF error.
 */
#include "export/pdf.h"

#include <cairo-pdf.h>

#include <cmath>
#include <numbers>

#include "base/lists.h"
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

// An exception must not pass through cairo's C code, so running out of memory becomes a status
// that a later check finds.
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
  // A PNG that ends too soon fails here, and image_of turns that into the PDF error.
  if (size > rest.size()) return CAIRO_STATUS_READ_ERROR;
  std::ranges::copy(rest.first(size), data);
  // The caller's view is itself the reading position, so the next call goes on from here.
  rest = rest.subspan(size);
  return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw pdf_error();
}

class Painter {
 public:
  Painter(std::string_view title, const Setup& setup, std::span<const Bytes> pictures)
      : pictures_(pictures),
        margins_(setup.margins),
        surface_(
            cairo_pdf_surface_create_for_stream(append_bytes, &file_, setup.page.width, setup.page.height)) {
    // A zero inside the title would end the C string early and cut off the rest.
    const std::string writable =
        text::blanked(title, [](char32_t c) { return c == 0 || is_noncharacter(c); });
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE, writable.c_str());
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_CREATOR, "Quelmor AI");
    // Cairo applies the scale at the time of the stroke, so a line on a page scaled to 0.7 comes
    // out 0.35 wide.
    cairo_set_line_width(pen_.get(), kHairlineWidth);
  }

  // In reading order, for whoever takes the text out again.
  void paint(const Page& page) {
    paint(page.header);
    cairo_save(pen_.get());
    if (page.scale != 1) {
      // Moving to the corner and back makes it the fixed point of the scale. With a left margin of
      // 72 and a scale of 0.8, x = 72 stays and x = 172 lands at 152.
      cairo_translate(pen_.get(), margins_.left, margins_.top);
      cairo_scale(pen_.get(), page.scale, page.scale);
      cairo_translate(pen_.get(), -margins_.left, -margins_.top);
    }
    for (const Shade& shade : page.shades) paint(shade);
    paint(page.drawing);
    cairo_restore(pen_.get());
    paint(page.footer);
    cairo_show_page(pen_.get());
    // An error stays with the cairo context, so one check a page covers all the drawing calls
    // before it.
    check(cairo_status(pen_.get()));
  }

  Bytes finish() {
    // Finishing writes the last bytes through append_bytes, so the file may be moved out only
    // after it.
    cairo_surface_finish(surface_.get());
    check(cairo_surface_status(surface_.get()));
    return std::move(file_);
  }

 private:
  void paint(const Drawing& drawing) {
    // Later marks cover earlier ones, so text stays readable on top of a picture.
    for (const PictureAt& picture : drawing.pictures) paint(picture);
    for (const Hairline& line : drawing.lines) paint(line);
    for (const GlyphRun& run : drawing.runs) paint(run);
  }

  void use(Grey grey) { cairo_set_source_rgb(pen_.get(), grey / 255.0, grey / 255.0, grey / 255.0); }

  void paint(const Shade& shade) {
    constexpr double kQuarter = std::numbers::pi / 2;
    const double left = shade.x + kShadeRadius, right = shade.x + shade.width - kShadeRadius;
    const double top = shade.y + kShadeRadius, bottom = shade.y + shade.height - kShadeRadius;
    // Cairo joins each arc to the end of the last with a straight line, so four corners make the
    // whole outline. As y grows downwards, the angles run clockwise from the bottom right.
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
    // The clusters must add up to exactly the bytes and glyphs given here, or cairo puts the
    // context into an error state.
    cairo_show_text_glyphs(pen_.get(), run.text.data(), run.text.size(), run.glyphs.data(), run.glyphs.size(),
                           run.clusters.data(), run.clusters.size(), {});
  }

  void paint(const PictureAt& at) {
    // Loading comes before the size test, so a missing or unreadable picture fails even where it
    // would take no room.
    cairo_surface_t* image = image_of(at.picture);
    // One NaN or infinity among the four is enough to make the sum not finite.
    if (!std::isfinite(at.x + at.y + at.width + at.height)) throw pdf_error();
    if (at.width <= 0 || at.height <= 0) return;
    cairo_save(pen_.get());
    cairo_translate(pen_.get(), at.x, at.y);
    // The image is painted at one unit a pixel: 400 pixels across a width of 200 need a factor of
    // 0.5.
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
      // Cairo reports a failed read by a surface in an error state, not by null, so the status has
      // to be asked for.
      check(cairo_surface_status(image.get()));
    }
    return image.get();
  }

  std::span<const Bytes> pictures_;
  Margins margins_;
  std::map<size_t, Surface> images_;
  Bytes file_;  // before the surface, which writes to it to the last
  Surface surface_;
  // Members are built in the order of declaration, and the pen needs a finished surface.
  Handle<cairo_t, cairo_destroy> pen_{cairo_create(surface_.get())};
};

// The smallest that a page of another file is set in, of its size, and the steps down to it.
constexpr double kLeastScale = 0.7;
constexpr double kScaleStep = 0.05;

// Each page of the file that the blocks were made from begins a page, and what it held is set smaller, down
// to the least scale, where that is what keeps it on as many pages as it had. What even then runs on to
// another page keeps its size, and the next page of the file still begins a page.
std::vector<Page> pages_of_pages(std::span<const Block> blocks, const Setup& setup, size_t count,
                                 Shaper& shaper) {
  const std::vector<PageHeld> all = pages_held(blocks);
  std::vector<Page> pages;
  for (size_t k = 0; k < all.size(); ++k) {
    const PageHeld& held = all[k];
    // An empty stretch is not laid out, but its page has already served as the end of the one
    // before.
    if (held.blocks.empty()) continue;
    const std::optional<size_t> next = k + 1 < all.size() ? all[k + 1].page : std::optional(count);
    std::vector<Page> laid = paginate(flow(held.blocks, setup, shaper), setup);
    if (held.page && next && *next > *held.page) {
      // A stretch from page 2 with the next one at page 4 had two pages, and may fill two here.
      const size_t room = *next - *held.page;
      // The first scale that fits is the largest of 0.95, 0.9 and so on to 0.7, and it ends the
      // loop. The small allowance keeps rounding in the repeated subtraction from losing the last
      // step.
      for (double scale = 1 - kScaleStep; laid.size() > room && scale >= kLeastScale - 1e-9;
           scale -= kScaleStep) {
        Setup wider = setup;
        // The type keeps its size while the area grows: a width of 450 at 0.9 is laid out as 500,
        // and painting brings it back to 450.
        wider.width = setup.width / scale;
        wider.height = setup.height / scale;
        std::vector<Page> smaller = paginate(flow(held.blocks, wider, shaper), wider);
        if (smaller.size() > room) continue;
        for (Page& page : smaller) page.scale = scale;
        laid = std::move(smaller);
      }
    }
    lists::append(pages, std::move(laid));
  }
  // Blocks that hold nothing still give one page, as paginate does.
  if (pages.empty()) pages.emplace_back();
  return pages;
}

}

Bytes pdf_with(std::string_view title, std::span<const Block> blocks, const Look& look) {
  const Setup setup(look);
  // The glyph runs hold fonts that live only as long as this shaper, so it must outlast the
  // painting.
  Shaper shaper(look.font);
  std::vector<Page> pages = look.pages ? pages_of_pages(blocks, setup, *look.pages, shaper)
                                       : paginate(flow(blocks, setup, shaper), setup);
  add_running_lines(pages, look, setup, shaper);

  Painter painter(title, setup, look.pictures);
  for (const Page& page : pages) painter.paint(page);
  return painter.finish();
}

}
