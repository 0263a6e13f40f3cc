/*
 * Shapes a paragraph once and then measures it and breaks it into lines as often as needed. The
 * constructors join all runs into one string with a stretch of style for each; tabs, line breaks
 * and pictures become blanks whose meaning is kept in a list of stands. After shaping, those
 * blanks get the widths of what they stand for. The methods that measure and set lines work on
 * ranges of clusters in reading order, and only the placing of a line puts them in order from left
 * to right.
 */
#include "export/pdf/text.h"

#include <cmath>
#include <numeric>

#include "base/text.h"

namespace quelmor::exports::pdf {
namespace {

constexpr double kTabGap = 1.5;      // em
constexpr double kCodeTabGap = 2.4;  // four characters
constexpr double kTolerance = 0.01;  // so that a text fits the width that it was measured to have

bool is_unprintable(char32_t c) {
  return text::is_control(c) || c == U'\u2028' || c == U'\u2029' || is_noncharacter(c);
}

// As at the end of a line of a table of contents.
bool is_page_number(std::string_view part) {
  // Only length and characters count: "12", " 345 " and "xii" pass, while "123456" and "XII" do
  // not.
  part = text::trim(part);
  return !part.empty() && part.size() <= 5 && part.find_first_not_of("0123456789ivxlc") == part.npos;
}

}

bool is_noncharacter(char32_t c) {
  // The second test matches the last two code points of each plane, such as U+FFFE, U+FFFF and
  // U+1FFFE.
  return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

Text::Text(Shaper& shaper, const Runs& runs, Face face, Grey grey) : face_(face), grey_(grey) {
  for (const TextRun& run : runs) add(run);
  shape(shaper);
}

Text::Text(Shaper& shaper, std::span<const Inline> content, Face face, Grey grey) : face_(face), grey_(grey) {
  for (const Inline& each : content) std::visit([&](const auto& piece) { add(piece); }, each);
  shape(shaper);
}

void Text::add(const TextRun& run) {
  if (run.text.empty()) return;
  // Code is set smaller than text, and no larger than the text round it.
  const Face face{run.code ? std::min(kCodeSize, face_.size) : face_.size, face_.bold || run.bold,
                  face_.italic || run.italic, run.code, face_.family};
  for (bool first = true; std::string_view line : text::split(run.text, "\n")) {
    // A stand goes before each line but the first, so "a\nb" is stored as "a b" with a stand at
    // byte 1.
    if (!std::exchange(first, false)) stand_in(Stand::For::LineBreak);
    add_line(line, face);
  }
  // Taken after the text has been appended, so the stretch also covers its stands. Stretches thus
  // follow each other without a hole.
  stretches_.push_back({text_.size(), face});
}

void Text::add(const field::Picture& picture) {
  // An infinite or undefined measure would spread to every width and position on the line.
  if (!std::isfinite(picture.width) || !std::isfinite(picture.height)) throw pdf_error();
  stand_in(Stand::For::Picture, picture);
  stretches_.push_back({text_.size(), face_});
}

void Text::add_line(std::string_view line, const Face& face) {
  // In the size of the run: text of size 10 gets a gap of 15, code of 9.5 one of 22.8.
  const auto gap = static_cast<float>(face.size * (face.code ? kCodeTabGap : kTabGap));
  const auto parts = text::split(line, "\t");
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      // Only what follows the last tab of a line can be pushed to the right edge: in "Intro\t12"
      // the blank before "12" fills the line.
      const bool fills = !face.code && i + 1 == parts.size() && is_page_number(parts[i]);
      stand_in(fills ? Stand::For::Fill : Stand::For::Gap, {.width = gap});
    }
    text_ += text::blanked(parts[i], is_unprintable);
  }
}

void Text::stand_in(Stand::For what, field::Picture box) {
  // The offset is read before the blank is appended, so it points at the blank. Offsets only grow,
  // which the binary search in stand_at relies on.
  stands_.push_back({what, text_.size(), box});
  text_ += ' ';
}

void Text::shape(Shaper& shaper) {
  shaped_ = shaper.shape(text_, stretches_);
  if (stands_.empty()) return;
  for (size_t i = 0; i < shaped_.clusters.size(); ++i) {
    // The font's width of the blank gives way to that of the gap or picture, so all later
    // measuring can simply add up cluster widths.
    if (const Stand* stand = stand_at(i)) shaped_.clusters[i].width = stand->box.width;
  }
}

const Text::Stand* Text::stand_at(size_t cluster) const {
  const size_t offset = shaped_.clusters[cluster].start;
  // Spares most clusters the search. An ordinary space gets past this, but no stand has its
  // offset.
  if (text_[offset] != ' ') return nullptr;
  const auto stand = std::ranges::lower_bound(stands_, offset, {}, &Stand::offset);
  return stand != stands_.end() && stand->offset == offset ? &*stand : nullptr;
}

bool Text::is(size_t cluster, Stand::For what) const {
  const Stand* stand = stand_at(cluster);
  return stand && stand->what == what;
}

bool Text::is_blank(size_t cluster) const {
  // Gaps, fills and line breaks count as blank like ordinary spaces. A picture is stored as a
  // blank too, but it is something to see and must not hang over or be trimmed.
  return text_[shaped_.clusters[cluster].start] == ' ' && !is(cluster, Stand::For::Picture);
}

// Blanks may hang over the end of a line. However little room there is, a line takes one cluster.
size_t Text::end_of_line(size_t begin, double room) const {
  // Seven clusters of width 10, "abc def", in a room of 50 overflow at "e". The line ends at the
  // last break, before "d"; without a break, as in "abcdefg", it would end right before the
  // cluster that overflows.
  std::optional<size_t> last_break;
  double width = 0;
  for (size_t i = begin; i < shaped_.clusters.size(); ++i) {
    // The line break belongs to the line it ends, so the next one starts after it.
    if (is(i, Stand::For::LineBreak)) return i + 1;
    const Cluster& cluster = shaped_.clusters[i];
    width += cluster.width;
    // The first cluster is always taken, and its own break is not noted, as going back to it would
    // give an empty line and an endless loop in lines().
    if (i == begin) continue;
    if (cluster.may_begin_line) last_break = i;
    if (width > room + kTolerance && cluster.width > 0 && !is_blank(i)) return last_break.value_or(i);
  }
  return shaped_.clusters.size();
}

Text::Span Text::visible(Span line) const {
  while (line.end > line.begin && is_blank(line.end - 1)) --line.end;
  // Only blanks at the end go; those at the start stay as an indent. A line of nothing but blanks
  // becomes an empty range.
  return line;
}

double Text::width_of(Span line) const {
  double width = 0;
  for (size_t i = line.begin; i < line.end; ++i) width += shaped_.clusters[i].width;
  return width;
}

double Text::natural_width() const {
  double widest = 0;
  for (size_t begin = 0, end; begin < shaped_.clusters.size(); begin = end) {
    // With endless room, only a line break ends a line.
    end = end_of_line(begin, INFINITY);
    widest = std::max(widest, width_of(visible({begin, end})));
  }
  return widest;
}

double Text::least_width() const {
  const std::vector<Cluster>& clusters = shaped_.clusters;
  double widest = 0;
  // Measures each piece between two places where a line may begin. The end runs up to the number
  // of clusters, so that the last piece is counted as well.
  for (size_t begin = 0, end = 1; end <= clusters.size(); ++end) {
    if (end < clusters.size() && !clusters[end].may_begin_line) continue;
    widest = std::max(widest, width_of(visible({std::exchange(begin, end), end})));
  }
  return widest;
}

std::vector<Band> Text::lines(const Measure& measure) const {
  std::vector<Band> lines;
  size_t begin = 0;
  // The body runs once even for an empty text, which gives a line of normal height with nothing on
  // it. A line break at the very end adds no empty line.
  do {
    const double left = lines.empty() ? measure.first_left : measure.left;
    const size_t end = end_of_line(begin, measure.right - left);
    lines.push_back(set(visible({begin, end}), left, measure.right, measure.align));
    begin = end;
  } while (begin < shaped_.clusters.size());
  return lines;
}

// The last step of Unicode's bidirectional algorithm: from the deepest level up, each stretch at that level
// or deeper is reversed.
std::vector<size_t> Text::left_to_right(Span line) const {
  std::vector<size_t> order(line.end - line.begin);
  std::iota(order.begin(), order.end(), line.begin);
  int deepest = 0;
  for (const size_t i : order) deepest = std::max<int>(deepest, shaped_.clusters[i].level);
  for (int level = deepest; level > 0; --level) {
    // Looks at the cluster's number and not its place in the order, so it stays right after
    // earlier reversals.
    const auto inside = [&](size_t i) { return shaped_.clusters[i].level >= level; };
    for (auto from = order.begin(); (from = std::find_if(from, order.end(), inside)) != order.end();) {
      const auto to = std::find_if_not(from, order.end(), inside);
      // Levels 0 0 1 1 2 2 1 give the order 0 1 2 3 5 4 6 after level 2, and 0 1 6 4 5 3 2 after
      // level 1: the inner stretch is turned twice and reads forwards again.
      std::reverse(std::exchange(from, to), to);
    }
  }
  return order;
}

Band Text::set(Span line, double left, double right, Align align) const {
  Band band{.height = face_.size * kLineHeight, .gap = face_.size * kLeading};
  size_t fills = 0;
  for (size_t i = line.begin; i < line.end; ++i) {
    fills += is(i, Stand::For::Fill);
    // A tall picture raises the line. Its foot and the text's baseline both lie at the band's
    // height, so this must be final before anything is placed.
    if (is(i, Stand::For::Picture)) band.height = std::max<double>(band.height, stand_at(i)->box.height);
  }

  const double spare = right - left - width_of(line);
  double x = left;
  // A line with a fill uses up all the spare room by itself, so its alignment has no effect.
  if (fills == 0 && align != Align::Left) x += align == Align::Center ? spare / 2 : spare;
  for (const size_t i : left_to_right(line)) {
    if (is(i, Stand::For::Picture)) {
      const auto [picture, width, height] = stand_at(i)->box;
      band.drawing.pictures.push_back(
          {picture, static_cast<float>(x), static_cast<float>(band.height - height), width, height});
    } else {
      add_glyphs(shaped_.clusters[i], x, band.height, band.drawing);
    }
    // With 100 to spare and one fill, what follows the fill moves 100 further and ends at the
    // right edge.
    x += shaped_.clusters[i].width + (is(i, Stand::For::Fill) ? spare / fills : 0);
  }
  return band;
}

void Text::add_glyphs(const Cluster& cluster, double x, double baseline, Drawing& drawing) const {
  if (cluster.glyph_count == 0) return;
  // A run has a single font, so a change of font starts a new one.
  if (drawing.runs.empty() || drawing.runs.back().font != cluster.font) {
    drawing.runs.push_back({cluster.font, grey_});
  }
  GlyphRun& run = drawing.runs.back();
  // Text, cluster counts and glyphs grow in step, in the order on the line, so that each glyph can
  // be traced back to its characters.
  run.text.append(text_, cluster.start, cluster.end - cluster.start);
  run.clusters.push_back(
      {static_cast<int>(cluster.end - cluster.start), static_cast<int>(cluster.glyph_count)});
  for (const cairo_glyph_t& glyph :
       std::span(shaped_.glyphs).subspan(cluster.first_glyph, cluster.glyph_count)) {
    // Shaping placed the glyph from the start of its cluster; here it gets its place in the band.
    run.glyphs.push_back({glyph.index, x + glyph.x, baseline + glyph.y});
  }
}

Band stacked(std::vector<Band> lines) {
  Band stack;
  for (bool first = true; Band & line : lines) {
    // The first line's gap lies outside the stack and becomes the stack's own. Three lines of
    // height 7 and gap 6 give a height of 7 + 13 + 13 = 33 and a gap of 6.
    if (std::exchange(first, false)) {
      stack.gap = line.gap;
    } else {
      stack.height += line.gap;
    }
    stack.drawing.add(std::move(line.drawing), 0, stack.height);
    stack.height += line.height;
  }
  return stack;
}

}
