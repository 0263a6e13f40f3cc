/*
 * Places bands down the text area, turns the page where they would run over, and then sets the
 * header and footer of the finished pages. Bands tied by keeps_with_next form a group, which is
 * tested whole and then placed band by band. The running lines must come after pagination, because
 * they can print the page count.
 */
#include "export/pdf/pages.h"

#include "base/lists.h"
#include "base/text.h"
#include "export/pdf/text.h"

namespace quelmor::exports::pdf {
namespace {

// How far the header and the footer stand from the text area, as a share of their margin.
constexpr double kRunningDistance = 0.3;
constexpr float kPageNumberSize = 8;
constexpr Grey kPageNumberGrey = 130;

class Paginator {
 public:
  explicit Paginator(const Setup& setup) : setup_(setup) {}

  // Bands that want to stay together move to a new page, unless no page could hold them.
  void add_group(std::span<Band> group) {
    // The first gap is taken off because it vanishes at the head of a page, and is added again to
    // test the current one. Gaps of 10 and 4 with two bands of height 30 make 64; at 650 of 700
    // the group would end at 724, so it moves.
    double height = -group.front().gap;
    for (const Band& band : group) height += band.gap + band.height;
    if (begins_page(group.front()) || (height <= setup_.height && !fits(group.front().gap + height))) {
      turn_page(group.front());
    }
    for (Band& band : group) {
      // This splits a group that is taller than a page. A band that is too tall by itself is still
      // placed at the top, since another page would not help.
      if (!at_top_ && !fits(band.gap + band.height)) turn_page(band);
      place(std::move(band));
    }
  }

  std::vector<Page> pages{1};

 private:
  bool fits(double height) const { return y_ + height <= setup_.height; }
  bool begins_page(const Band& band) const {
    // The page count is one more than the current page from 0. With unless_on at 3, the break is
    // made on pages 0 to 2 and dropped once the text has reached page 3.
    return band.begins_page && (!band.unless_on || pages.size() <= *band.unless_on);
  }

  void turn_page(const Band& next) {
    if (at_top_) return;
    pages.emplace_back();
    y_ = 0;
    at_top_ = true;
    // The head is copied, as further pages of the table need it again.
    if (next.table_head) place(*next.table_head);
    at_top_ = true;  // the head is never all that a page holds
  }

  void place(Band band) {
    Page& page = pages.back();
    if (!at_top_) y_ += band.gap;
    const double top = setup_.margins.top + y_;
    if (band.shaded) {
      // Shaded bands without a gap lengthen the last shade, so the lines of a code block share one
      // background. A new page needs a new shade, as it has none to lengthen.
      if (at_top_ || band.gap > 0) page.shades.push_back({setup_.margins.left, top, setup_.width, 0});
      page.shades.back().height += band.height;
    }
    page.drawing.add(std::move(band.drawing), setup_.margins.left, top);
    y_ += band.height;
    at_top_ = false;
  }

  const Setup& setup_;
  double y_ = 0;
  bool at_top_ = true;
};

// Sets the running lines of one page.
struct RunningLines {
  Inline operator()(const field::Text& field) const { return TextRun{field.text}; }
  Inline operator()(field::Page) const { return TextRun{text::concat(page)}; }
  Inline operator()(field::Pages) const { return TextRun{text::concat(pages)}; }
  Inline operator()(const field::Picture& picture) const { return picture; }

  Band set(std::span<const Running> lines, Grey grey = 0) const {
    std::vector<Band> rows;
    for (const Running& line : lines) {
      if (line.first || page > 1) rows.push_back(row(line, grey));
    }
    return stacked(std::move(rows));
  }

  // The middle is as wide as its content, and the sides share the rest.
  Band row(const Running& line, Grey grey) const {
    const auto text_of = [&](const std::vector<Field>& fields) {
      const auto content = lists::map(fields, [&](const Field& field) { return std::visit(*this, field); });
      return Text(shaper, std::span(content), {setup.running_size(line)}, grey);
    };
    const Text center = text_of(line.center);
    // With a width of 450 and a middle of 50, each side gets 200. A middle wider than the page
    // leaves the sides 0, not a negative width.
    const double side = std::max(0.0, setup.width - center.natural_width()) / 2;
    Band columns[]{
        stacked(text_of(line.left).lines({0, side})),
        stacked(center.lines({.left = side, .right = setup.width - side, .align = Align::Center})),
        stacked(text_of(line.right)
                    .lines({.left = setup.width - side, .right = setup.width, .align = Align::Right}))};

    Band row{.gap = columns[0].gap};
    for (Band& column : columns) {
      row.height = std::max(row.height, column.height);
      // The columns all start at y = 0, so they lie side by side and the tallest sets the row's
      // height.
      row.drawing.add(std::move(column.drawing), 0, 0);
    }
    return row;
  }

  const Setup& setup;
  Shaper& shaper;
  size_t page;
  size_t pages;
};

}

std::vector<Page> paginate(std::vector<Band> bands, const Setup& setup) {
  Paginator paginator(setup);
  for (auto begin = bands.begin(), end = begin; begin != bands.end(); begin = end) {
    do {
      // Each group takes at least one band, so the loop moves on. A band that begins a page also
      // ends the group before it, whatever the tie says.
      ++end;
    } while (end != bands.end() && end[-1].keeps_with_next && !end->begins_page);
    paginator.add_group({begin, end});
  }
  return std::move(paginator.pages);
}

void add_running_lines(std::span<Page> pages, const Look& look, const Setup& setup, Shaper& shaper) {
  const bool numbered = look.footer.empty() && pages.size() > 1;
  // Page 2 of 5 reads "2 / 5". The first flag lets page 1 have its number too.
  const Running page_number{
      .right = {field::Page(), field::Text{" / "}, field::Pages()}, .size = kPageNumberSize, .first = true};
  const Margins& margins = setup.margins;

  for (size_t number = 1; Page & page : pages) {
    const RunningLines lines{setup, shaper, number++, pages.size()};
    Band header = lines.set(look.header);
    Band footer = numbered ? lines.set({&page_number, 1}, kPageNumberGrey) : lines.set(look.footer);
    // What is too tall for its margin still stays on the paper.
    const double header_top = std::max(0.0, margins.top * (1 - kRunningDistance) - header.height);
    // With a page height of 842 and a bottom margin of 72, the footer starts at 791.6; a taller
    // one moves up until its foot meets the edge of the paper.
    const double footer_top =
        setup.page.height - std::max(margins.bottom * (1 - kRunningDistance), footer.height + footer.gap);

    page.header.add(std::move(header.drawing), margins.left, header_top);
    page.footer.add(std::move(footer.drawing), margins.left, footer_top);
  }
}

}
