/*
 * Turns blocks into bands and notes on them the gaps, page breaks and ties to the next band that
 * pagination later obeys. Each kind of block has its own add overload; those that make bands end
 * in append, which settles the space between two blocks and hands a waiting page break to the next
 * band. Apart from that, pages_held sorts the blocks by the page that once held them. Both share
 * cut, which splits a paragraph's runs where a page began.
 */
#include "export/pdf/flow.h"

#include <cmath>

#include "base/lists.h"
#include "base/text.h"
#include "export/pdf/list.h"
#include "export/pdf/table.h"
#include "export/pdf/text.h"

namespace quelmor::exports::pdf {
namespace {

// In em.
constexpr double kAboveHeading = 1.3;
constexpr double kBelowHeading = 0.7;
constexpr double kTableSpace = 1;
constexpr double kQuoteIndent = 2;
constexpr double kListIndent = 0.75;
constexpr double kMarkerGap = 0.6;

constexpr double kCodeInset = 8;
constexpr Grey kRuleGrey = 170;

// No line of a paragraph stands alone at the foot or the head of a page.
std::vector<Band> without_strays(std::vector<Band> lines) {
  // The first line is tied to the second, and the last but one to the last. With two lines both
  // marks fall on the same band, and three lines all stay together.
  if (lines.size() > 1) lines.front().keeps_with_next = lines.end()[-2].keeps_with_next = true;
  return lines;
}

// The runs cut before each of the character offsets, which ascend.
std::vector<Runs> cut(const Runs& runs, std::span<const PageStart> starts) {
  // Offsets count characters across all the runs, not bytes. Starts at 2 and 4 cut "abcdef" into
  // "ab", "cd" and "ef", so part i begins at start i - 1. A start at 0 leaves the first part
  // empty, and one at or past the end of the text makes no part.
  std::vector<Runs> parts(1);
  size_t offset = 0;
  auto next = starts.begin();
  for (const TextRun& run : runs) {
    TextRun piece{.bold = run.bold, .italic = run.italic, .code = run.code};
    for (const text::Char c : text::Chars(run.text)) {
      for (; next != starts.end() && next->offset <= offset; ++next) {
        // The run goes on in a fresh piece of the same style, so a cut in the middle of bold text
        // leaves both sides bold.
        if (!piece.text.empty())
          parts.back().push_back(
              std::exchange(piece, {.bold = run.bold, .italic = run.italic, .code = run.code}));
        parts.emplace_back();
      }
      piece.text.append(run.text, c.start, c.end - c.start);
      ++offset;
    }
    if (!piece.text.empty()) parts.back().push_back(std::move(piece));
  }
  return parts;
}

class Flow {
 public:
  Flow(const Setup& setup, Shaper& shaper) : setup_(setup), shaper_(shaper) {}

  std::vector<Band> of(std::span<const Block> blocks) && {
    while (!blocks.empty()) {
      std::visit(
          [&]<class Kind>(const Kind& block) {
            if constexpr (std::same_as<Kind, Item>) {
              // The call to list takes its items off the front of the blocks itself, so only the
              // other kinds step on by one.
              add(list(blocks));
            } else {
              add(block);
              blocks = blocks.subspan(1);
            }
          },
          blocks.front());
    }
    return std::move(bands_);
  }

 private:
  void add(const Heading& heading) {
    const double size = setup_.heading_size(heading.rank());
    const Text text(shaper_, heading.runs, {.size = size, .bold = true});
    if (text.empty()) return;
    std::vector<Band> lines = spaced(text.lines({0, setup_.width}), size);
    // The last line is tied too, which keeps a heading on the page of the first band after it.
    for (Band& line : lines) line.keeps_with_next = true;
    append(std::move(lines), size * kAboveHeading, size * kBelowHeading);
  }

  void add(const Paragraph& paragraph) {
    const double size = paragraph.size.value_or(setup_.size);
    const Face face{
        .size = size, .italic = paragraph.quote, .family = paragraph.font ? &*paragraph.font : nullptr};
    const Text text(shaper_, paragraph.runs, face);
    if (text.empty()) return;
    // Smaller type stands closer to what is above it, as its lines stand closer to each other.
    std::optional<double> above;
    if (paragraph.close) {
      above = size * setup_.leading;
    } else if (paragraph.size) {
      // With a body size of 10 and a paragraph space of 9, type of size 8 asks for 7.2.
      above = setup_.paragraph_space * size / setup_.size;
    }
    if (paragraph.page_starts.empty())
      return append(without_strays(spaced(text.lines(measure_of(paragraph)), size)), above);
    // Each stretch that began a page there begins one here, where the text before it has left room.
    const std::vector<Runs> parts = cut(paragraph.runs, paragraph.page_starts);
    std::vector<Band> lines;
    for (size_t i = 0; i < parts.size(); ++i) {
      Measure measure = measure_of(paragraph);
      // A later part goes on in the middle of the paragraph, so it gets no first-line indent.
      if (i > 0) measure.first_left = measure.left;
      const Text part(shaper_, parts[i], face);
      if (part.empty()) continue;
      std::vector<Band> its = without_strays(spaced(part.lines(measure), size));
      // The first band of the block is left alone, since append writes over its break fields. The
      // start that made part i is at i - 1.
      if (i > 0 && !lines.empty()) {
        its.front().begins_page = true;
        its.front().unless_on = paragraph.page_starts[i - 1].page;
      }
      lists::append(lines, std::move(its));
    }
    append(std::move(lines), above);
  }

  // As far apart as the look sets its lines.
  std::vector<Band> spaced(std::vector<Band> lines, double size) const {
    for (Band& line : lines) line.gap = size * setup_.leading;
    return lines;
  }

  Measure measure_of(const Paragraph& paragraph) const {
    if (paragraph.quote) return {setup_.indent(setup_.size * kQuoteIndent), setup_.width};
    const auto [left, first, align] = paragraph.indent.value_or(Indent());
    if (align != Align::Left) return {.right = setup_.width, .align = align};
    // A hanging first line is kept from going left of the text area by moving the other lines
    // right. Left 36 and first -18 give 36 and a first line at 18; left 0 and first -18 give 18
    // and 0; left 10 and first 20 give 10 and 30.
    const double edge = std::fmax(0, left + std::fmin(0, first));
    return {.left = setup_.indent(edge + std::fmax(0, -first)),
            .right = setup_.width,
            .first_left = setup_.indent(edge + std::fmax(0, first))};
  }

  void add(const List& list) {
    std::vector<Band> lines;
    add_items(list, setup_.size * kListIndent, 0, lines);
    append(std::move(lines));
  }

  void add_items(const List& list, double left, size_t nesting, std::vector<Band>& lines) {
    const Face face{setup_.size};
    std::vector<Text> markers;
    double marker_width = 0;
    // The counter is wider than the 32-bit start, so a list that starts at the largest number
    // counts on and does not wrap to 0.
    for (uint64_t number = list.start; markers.size() < list.items.size(); ++number) {
      const std::string marker = list.ordered ? text::concat(number, '.') : std::string(bullet_at(nesting));
      marker_width =
          std::max(marker_width, markers.emplace_back(shaper_, Runs{{marker}}, face).natural_width());
    }

    // All markers are measured first, so that "9." and "10." end at the same edge and their texts
    // line up. Deep nesting runs into the limit that indent sets; the marker's edge is taken back
    // from the limited value and keeps its distance.
    const double text_left = setup_.indent(left + marker_width + setup_.size * kMarkerGap);
    const double marker_right = text_left - setup_.size * kMarkerGap;
    for (size_t i = 0; i < list.items.size(); ++i) {
      std::vector<Band> item =
          spaced(Text(shaper_, *list.items[i].runs, face).lines({text_left, setup_.width}), face.size);
      Drawing first_line =
          stacked(markers[i].lines(
                      {.left = marker_right - marker_width, .right = marker_right, .align = Align::Right}))
              .drawing;
      // The marker goes in before the text, so its glyphs are also painted before those of the
      // item.
      first_line.add(std::move(item.front().drawing), 0, 0);
      item.front().drawing = std::move(first_line);
      lists::append(lines, without_strays(std::move(item)));
      // A child's markers start from where the text of its parent begins.
      for (const List& child : list.items[i].children) add_items(child, text_left, nesting + 1, lines);
    }
  }

  void add(const Table& table) {
    // Only the size changes in this copy; the leading and the paragraph space stay those of the
    // document.
    Setup sized = setup_;
    sized.size = table.size.value_or(setup_.size);
    const double space = sized.size * kTableSpace;
    append(table_bands(table, sized, shaper_), space, space);
  }

  void add(const Code& code) {
    const Text text(shaper_, Runs{{.text = code.text, .code = true}}, {kCodeSize});
    std::vector<Band> lines = text.lines({kCodeInset, setup_.width - kCodeInset});
    // The leading goes inside the bands, so that the shade closes round the text where a page ends.
    for (Band& line : lines) {
      // Two neighbouring lines each take half the gap, so their distance stays whole: a line of
      // height 12 with a gap of 4 becomes a band of 16. The outer edges of the block get the inset
      // instead.
      const double above = &line == &lines.front() ? kCodeInset : line.gap / 2;
      const double below = &line == &lines.back() ? kCodeInset : line.gap / 2;
      Band shaded{.height = above + line.height + below, .shaded = true};
      shaded.drawing.add(std::move(line.drawing), 0, above);
      // The new band has a gap of 0, by which the paginator knows that the shade goes on from the
      // line above.
      line = std::move(shaded);
    }
    append(without_strays(std::move(lines)));
  }

  // The band has no height, so a rule takes up only the gaps around it.
  void add(Rule) { append({{.drawing = {.lines = {{0, 0, setup_.width, 0, kRuleGrey}}}}}); }

  void add(const PageBreak& page_break) {
    // A break that is always made outweighs one that is made only while the text has not run on.
    if (!page_break_ || page_break_on_) page_break_on_ = page_break.unless_on;
    // The break waits for the next block that has bands. One at the very end therefore makes no
    // empty page.
    page_break_ = true;
  }

  void add(const Pictures& pictures) {
    if (pictures.empty()) return;
    // One band holds them all, so pictures that share a block are never split over two pages.
    Band band{.drawing = {.pictures = pictures}};
    for (const PictureAt& picture : pictures)
      band.height = std::fmax(band.height, picture.y + picture.height);
    append({band});
  }

  // Between two blocks stands the larger space that either asks for, or else that of paragraphs.
  void append(std::vector<Band> block, std::optional<double> above = {}, std::optional<double> below = {}) {
    // Leaving before the exchanges keeps the space and the break waiting for the next block.
    if (block.empty()) return;
    // An empty optional is less than any value. After a heading of size 14, which asks for 9.8
    // below, a plain paragraph gets 9.8; when neither side asks, paragraph_space is used.
    block.front().gap = std::max(above, std::exchange(space_below_, below)).value_or(setup_.paragraph_space);
    block.front().begins_page = std::exchange(page_break_, false);
    block.front().unless_on = std::exchange(page_break_on_, std::nullopt);
    lists::append(bands_, std::move(block));
  }

  const Setup& setup_;
  Shaper& shaper_;
  std::vector<Band> bands_;
  std::optional<double> space_below_;
  bool page_break_ = false;
  std::optional<size_t> page_break_on_;
};

}

std::vector<Band> flow(std::span<const Block> blocks, const Setup& setup, Shaper& shaper) {
  return Flow(setup, shaper).of(blocks);
}

std::vector<PageHeld> pages_held(std::span<const Block> blocks) {
  std::vector<PageHeld> all{{.page = 0}};
  // A break that names no page follows a title page: what comes after it stood on the next.
  const auto begin = [&](std::optional<size_t> page) {
    // After page 0 such a break leads to page 1. When the page before is unknown, this one stays
    // unknown as well.
    if (!page && all.back().page) page = *all.back().page + 1;
    // A stretch that holds nothing yet is only given the new page, so breaks in a row add no empty
    // stretches between them. A break at the end does leave an empty last one, whose page still
    // tells where the stretch before it ended.
    if (all.back().blocks.empty()) {
      all.back().page = page;
    } else {
      all.push_back({.page = page});
    }
  };
  for (const Block& block : blocks) {
    if (const auto* page_break = std::get_if<PageBreak>(&block)) {
      begin(page_break->unless_on);
      continue;
    }
    const auto* paragraph = std::get_if<Paragraph>(&block);
    if (!paragraph || paragraph->page_starts.empty()) {
      all.back().blocks.push_back(block);
      continue;
    }
    const std::vector<Runs> parts = cut(paragraph->runs, paragraph->page_starts);
    for (size_t i = 0; i < parts.size(); ++i) {
      Paragraph part = *paragraph;
      part.runs = parts[i];
      part.page_starts.clear();
      if (i > 0) {
        begin(paragraph->page_starts[i - 1].page);
        // It goes on at the paragraph's left edge, as its second line did.
        if (part.indent && part.indent->align == Align::Left) {
          const auto [left, first, align] = *part.indent;
          // The same sum as in measure_of: left 36 and first -18 become left 36 and first 0.
          part.indent = Indent{std::fmax(0.0f, left + std::fmin(0.0f, first)) + std::fmax(0.0f, -first), 0};
        }
        part.close = false;
      }
      all.back().blocks.push_back(std::move(part));
    }
  }
  return all;
}

}
