/*
 * Turns a paragraph into clusters and glyphs that the layout can measure and place. Pango first
 * cuts the text into items of one font and one direction, each item is shaped and its clusters are
 * appended in reading order, and then ICU marks the clusters at which a line may begin. The engine
 * holds the fonts, the glyph buffer and the break iterator from one call to the next, so calls
 * must not overlap. The font pointers in a result stay good as long as the engine lives.
 */
#include "export/pdf/shaper.h"

#include <pango/pangocairo.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <unordered_map>

#include "base/scope.h"
#include "base/text.h"
#include "export/pdf/drawing.h"

namespace quelmor::exports::pdf {
namespace {

constexpr auto kTextFonts =
    "Calibri,Carlito,Arial,Helvetica Neue,Helvetica,Liberation Sans,DejaVu Sans,Noto Sans,PingFang SC,"
    "Hiragino Sans,Microsoft YaHei,Noto Sans CJK SC,Geeza Pro,Segoe UI,Libertinus Serif";
constexpr auto kCodeFonts = "Courier New,Menlo,Consolas,DejaVu Sans Mono";
// As in Word; a "ti" drawn as one glyph is also lost to some readers' search.
constexpr auto kNoLigatures = "liga=0,clig=0";
// Glyph 0 is the one that a font draws for a character it lacks.
constexpr unsigned long kMissingGlyph = 0;

template <class T>
using Object = Handle<T, g_object_unref>;

// The list owns its items, so freeing the list alone would leak them.
void free_items(GList* items) {
  g_list_free_full(items, [](void* item) { pango_item_free(static_cast<PangoItem*>(item)); });
}

// That of the first letter. Otherwise a Latin name in an Arabic sentence would swap the sentence's halves.
PangoDirection direction_of(std::string_view paragraph) {
  // Digits, blanks and punctuation decide nothing and are passed over: "12 abc" runs from left to
  // right, and so does a text without a single letter.
  for (const text::Char c : text::Chars(paragraph)) {
    const UCharDirection direction = u_charDirection(c.value);
    if (direction == U_LEFT_TO_RIGHT) break;
    if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) return PANGO_DIRECTION_RTL;
  }
  return PANGO_DIRECTION_LTR;
}

void check(UErrorCode status) {
  if (U_FAILURE(status)) throw pdf_error();
}

}

class Shaper::Engine {
 public:
  explicit Engine(std::string families) : families_(std::move(families)) {
    // Paper has no pixels to round to.
    const Handle<cairo_font_options_t, cairo_font_options_destroy> options(cairo_font_options_create());
    // With hinting on, advances would be rounded, and the widths measured here would not hold at
    // another scale.
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_.get(), options.get());
    // Set outright, since Pango would otherwise take the language from the process's locale, which
    // can sway the choice of fonts.
    pango_context_set_language(context_.get(), pango_language_from_string("en"));

    UErrorCode status = U_ZERO_ERROR;
    line_breaks_.reset(ubrk_open(UBRK_LINE, "en", nullptr, 0, &status));
    check(status);
  }

  Shaped shape(std::string_view text, std::span<const Stretch> stretches) {
    const auto attributes = attributes_of(stretches);
    // The items come in reading order, not in the order on the line. The attributes decide their
    // fonts, so they have to be built first.
    const Handle<GList, free_items> items(pango_itemize_with_base_dir(
        context_.get(), direction_of(text), text.data(), 0, text.size(), attributes.get(), nullptr));
    Shaped shaped;
    // A cluster covers at least one byte, so the clusters never outgrow this.
    shaped.clusters.reserve(text.size());
    shaped.glyphs.reserve(text.size());
    for (const GList* item = items.get(); item; item = item->next) {
      add_item(text, *static_cast<PangoItem*>(item->data), shaped);
    }
    mark_line_breaks(text, shaped.clusters);
    return shaped;
  }

 private:
  Handle<PangoAttrList, pango_attr_list_unref> attributes_of(std::span<const Stretch> stretches) const {
    Handle<PangoAttrList, pango_attr_list_unref> attributes(pango_attr_list_new());
    // A new attribute covers the whole text unless given a range, so this one holds for all
    // stretches.
    pango_attr_list_insert(attributes.get(), pango_attr_font_features_new(kNoLigatures));
    // One description serves all stretches, and each attribute takes a copy of it. Every property
    // is therefore set anew in each round; one left out would carry over from the stretch before.
    const Handle<PangoFontDescription, pango_font_description_free> font(pango_font_description_new());
    for (size_t start = 0; const auto& [end, face] : stretches) {
      if (face.code) {
        pango_font_description_set_family_static(font.get(), kCodeFonts);
      } else if (face.family) {
        // The joined list is a temporary, so this call has to copy it. The static variants keep
        // the pointer, which suits a constant and a member.
        pango_font_description_set_family(
            font.get(), text::concat(text::blanked(*face.family, text::is_control), ',', families_).c_str());
      } else {
        pango_font_description_set_family_static(font.get(), families_.c_str());
      }
      // An absolute size is not scaled by a resolution: 11 becomes 11 * 1024 Pango units.
      pango_font_description_set_absolute_size(font.get(), face.size * PANGO_SCALE);
      pango_font_description_set_weight(font.get(), face.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
      pango_font_description_set_style(font.get(), face.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
      PangoAttribute* attribute = pango_attr_font_desc_new(font.get());
      // Ranges are half-open and follow on from each other: ends of 5 and 12 give [0, 5) and [5,
      // 12).
      attribute->start_index = std::exchange(start, end);
      attribute->end_index = end;
      // The list takes ownership of the attribute.
      pango_attr_list_insert(attributes.get(), attribute);
    }
    return attributes;
  }

  void add_item(std::string_view text, PangoItem& item, Shaped& shaped) {
    cairo_scaled_font_t* font = keep(item.analysis.font);
    // The whole paragraph goes along as context, so that letters at the edge of an item, such as
    // Arabic ones, still take their joined forms.
    pango_shape_full(text.data() + item.offset, item.length, text.data(), text.size(), &item.analysis,
                     glyphs_.get());
    const bool backwards = item.analysis.level % 2;
    PangoGlyphItem run{.item = &item, .glyphs = glyphs_.get()};
    PangoGlyphItemIter at;
    for (bool more = pango_glyph_item_iter_init_start(&at, &run, text.data()); more;
         more = pango_glyph_item_iter_next_cluster(&at)) {
      Cluster cluster{.font = font,
                      .start = static_cast<uint32_t>(at.start_index),
                      .end = static_cast<uint32_t>(at.end_index),
                      .first_glyph = static_cast<uint32_t>(shaped.glyphs.size()),
                      .level = item.analysis.level};
      // Within an item, glyphs are stored from left to right. In a backwards item the iterator
      // counts down and its end lies before the cluster: a start of 4 and an end of 2 mean glyphs
      // 3 and 4, so the first is 2 + 1.
      const PangoGlyphInfo* first = glyphs_->glyphs + (backwards ? at.end_glyph + 1 : at.start_glyph);
      for (const auto& [glyph, geometry, attributes] :
           std::span(first, std::abs(at.end_glyph - at.start_glyph))) {
        // An empty glyph draws nothing and is left out, but its width still counts below.
        if (glyph != PANGO_GLYPH_EMPTY) {
          // With the unknown flag set, the value holds a character's code and not an index into
          // the font, so it must not reach Cairo.
          shaped.glyphs.push_back({glyph & PANGO_GLYPH_UNKNOWN_FLAG ? kMissingGlyph : glyph,
                                   cluster.width + pango_units_to_double(geometry.x_offset),
                                   pango_units_to_double(geometry.y_offset)});
          ++cluster.glyph_count;
        }
        cluster.width += pango_units_to_double(geometry.width);
      }
      shaped.clusters.push_back(cluster);
    }
  }

  void mark_line_breaks(std::string_view text, std::span<Cluster> clusters) {
    UErrorCode status = U_ZERO_ERROR;
    // Opened as UTF-8, the text gives break positions in bytes, which is what the clusters count
    // in. ICU calls do nothing once the status is a failure, so one check after both is enough.
    const Handle<UText, utext_close> source(utext_openUTF8(nullptr, text.data(), text.size(), &status));
    ubrk_setUText(line_breaks_.get(), source.get(), &status);
    check(status);
    // The text's end is a break too, so this never runs out.
    for (uint32_t next_break = 0; Cluster & cluster : clusters) {
      while (next_break < cluster.start) next_break = ubrk_next(line_breaks_.get());
      // For "ab cd" the breaks are 3 and 5, so the clusters at 0 and 3 are marked. A break inside
      // a cluster is passed over. This single pass needs the clusters in ascending order.
      cluster.may_begin_line = next_break == cluster.start;
    }
  }

  cairo_scaled_font_t* keep(PangoFont* font) {
    if (!font) throw pdf_error();
    // The scaled font belongs to the Pango font, and clusters hold it as a bare pointer. One
    // reference for each font keeps it alive, and keeps its address from being given to another
    // font.
    if (Object<PangoFont>& kept = fonts_[font]; !kept) kept.reset(g_object_ref(font));
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (!scaled) throw pdf_error();
    return scaled;
  }

  const std::string families_;
  // A font map must not be shared between threads; the list of fonts behind it is the process's.
  const Object<PangoFontMap> font_map_{pango_cairo_font_map_new()};
  // Made from the font map, so it must be declared after it.
  const Object<PangoContext> context_{pango_font_map_create_context(font_map_.get())};
  // Scratch space that each shaping overwrites; add_item copies what it needs before the next
  // item.
  const Handle<PangoGlyphString, pango_glyph_string_free> glyphs_{pango_glyph_string_new()};
  Handle<UBreakIterator, ubrk_close> line_breaks_;
  std::unordered_map<PangoFont*, Object<PangoFont>> fonts_;
};

Shaper::Shaper(const std::optional<std::string>& body_font)
    : engine_(std::make_unique<Engine>(
          body_font ? text::concat(text::blanked(*body_font, text::is_control), ',', kTextFonts)
                    : kTextFonts)) {}

// Defined here because the unique_ptr needs the complete Engine to delete it.
Shaper::~Shaper() = default;

Shaped Shaper::shape(std::string_view text, std::span<const Stretch> stretches) {
  return text.empty() ? Shaped() : engine_->shape(text, stretches);
}

}
