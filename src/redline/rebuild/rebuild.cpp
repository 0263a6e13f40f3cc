#include "redline/rebuild/rebuild.h"

#include <set>

#include "base/lists.h"
#include "redline/rebuild/paragraphs.h"
#include "redline/rebuild/pictures.h"
#include "redline/rebuild/tables.h"

namespace quelmor::redline::rebuild {
namespace {

bool is_title_page(const Body& body, size_t page) {
  const auto lines = std::ranges::equal_range(body.lines, page, {}, &Line::page);
  return lines.size() >= 2 && std::ranges::none_of(lines, [&](const Line& line) {
           return body.align(line) == exports::Align::Left;
         });
}

// Of the body's size: beyond the pitch, the room between two paragraphs of body text; more stands round a
// heading or a section.
constexpr float kMostParagraphSpace = 3;

// `scanned` holds the pages that a kept scan fills: no paragraph runs on past one of them.
void add_text_blocks(Rebuilt& rebuilt, const Body& body, const std::set<size_t>& scanned) {
  auto next = body.lines.begin();
  // How much further apart the PDF set its paragraphs than their lines: paragraphs of more than one line,
  // since the lines of an address or a letterhead may each be one.
  std::vector<float> paragraph_spaces;
  const Line* last_of_paragraph = nullptr;
  const Line* last_line = nullptr;
  const auto is_body_text = [&](const Line& line) {
    return std::abs(line.size - body.size) <= 0.15f * body.size && !line.bold();
  };
  const auto note_space_above = [&](Lines paragraph) {
    const Line& first = paragraph.front();
    if (!last_of_paragraph || paragraph.size() < 2 || last_of_paragraph->page != first.page ||
        !is_body_text(first) || !is_body_text(*last_of_paragraph))
      return;
    const float space = last_of_paragraph->y - first.y - body.pitch;
    if (space < kMostParagraphSpace * body.size) paragraph_spaces.push_back(std::fmax(space, 0));
  };
  const auto up_to_a_scan = [&](Lines::iterator end) {
    return std::find_if(next, end, [&](const Line& line) {
      const auto scan = scanned.lower_bound(next->page);
      return scan != scanned.end() && *scan < line.page;
    });
  };
  // A block that begins a page of the PDF begins a page of the rebuilt file too, unless the text before it
  // has run on to that page; after a title page, always.
  const auto begin_page = [&] {
    if (next == body.lines.begin() || next[-1].page == next->page) return;
    const bool after_title = is_title_page(body, next[-1].page);
    rebuilt.blocks.emplace_back(exports::PageBreak{after_title ? std::nullopt : std::optional(next->page)});
  };
  const auto add_paragraphs_up_to = [&](Lines::iterator end) {
    while (next != end) {
      begin_page();
      const Lines paragraph = first_paragraph({next, up_to_a_scan(end)}, body);
      note_space_above(paragraph);
      const bool follows_paragraph =
          !rebuilt.blocks.empty() && std::holds_alternative<exports::Paragraph>(rebuilt.blocks.back());
      add_paragraph(rebuilt, body, paragraph, follows_paragraph ? last_line : nullptr);
      last_line = &paragraph.back();
      last_of_paragraph = paragraph.size() > 1 ? &paragraph.back() : nullptr;
      next = paragraph.end();
    }
  };

  for (const FoundTable& table : find_tables(body)) {
    add_paragraphs_up_to(table.lines.begin());
    begin_page();
    add_table(rebuilt, body, table);
    next = table.lines.end();
    last_of_paragraph = nullptr;
  }
  add_paragraphs_up_to(body.lines.end());
  if (!paragraph_spaces.empty()) rebuilt.look.paragraph_space = median(std::move(paragraph_spaces));
}

void add_heads(exports::Look& look, std::vector<Head> heads) {
  std::ranges::stable_sort(heads, Descending(), &Head::position);
  for (Head& head : heads) (head.top ? look.header : look.footer).push_back(std::move(head.line));
}

// A line lies in one block. It is measured by its items, since its pieces may have been moved.
std::optional<TextLine> text_line_of(const Line& line, const Spots& spots) {
  std::optional<TextLine> found;
  for (const Piece& piece : line.pieces) {
    const auto entry = spots.find({line.page, piece.index});
    if (piece.blank || entry == spots.end() || entry->second.cell) continue;
    const Spot& spot = entry->second;
    const PdfItem& item = *piece.item;
    if (!found)
      found = {line.page, spot.block, spot.offsets.front(), 0, item.y, item.size, item.x, item.right()};
    if (spot.block != found->block) continue;
    found->start = std::min(found->start, spot.offsets.front());
    found->end = std::max(found->end, spot.offsets.back());
    found->size = std::fmax(found->size, item.size);
    found->x0 = std::fmin(found->x0, item.x);
    found->x1 = std::fmax(found->x1, item.right());
  }
  return found;
}

// Of the body's size, the largest that a note at the foot of a page is set in.
constexpr float kNoteAtMost = 0.9f;

// The notes at the foot of each page, set smaller than its text and below all of it, read from the top down,
// whatever order the PDF draws them in. Notes of a page in two columns stand in both halves: they keep the
// order they have.
void order_notes(std::vector<Line>& lines, const Body& body) {
  const auto is_small = [&](const Line& line) { return line.size < kNoteAtMost * body.size; };
  for (auto page = lines.begin(); page != lines.end();) {
    const auto end =
        std::find_if(page, lines.end(), [&](const Line& line) { return line.page != page->page; });
    float lowest_text = std::numeric_limits<float>::infinity();
    for (const Line& line : std::span(page, end)) {
      if (!line.blank && !is_small(line)) lowest_text = std::fmin(lowest_text, line.y);
    }
    std::vector<Line*> notes;
    for (Line& line : std::span(page, end)) {
      if (!line.blank && is_small(line) && line.y < lowest_text) notes.push_back(&line);
    }
    const float middle = body.pages[page->page].width / 2;
    const bool one_column = std::ranges::all_of(notes, [&](const Line* line) {
      const auto first = std::ranges::find(line->pieces, false, &Piece::blank);
      return first == line->pieces.end() || first->item->x < middle;
    });
    if (one_column) {
      std::vector<Line> in_order = lists::map(notes, [](Line* line) { return std::move(*line); });
      std::ranges::stable_sort(in_order, Descending(), &Line::y);
      for (size_t k = 0; k < notes.size(); ++k) *notes[k] = std::move(in_order[k]);
    }
    page = end;
  }
}

}

Rebuilt rebuild(Pages pages) {
  std::vector<Line> all = lines(pages);
  std::vector<bool> is_running = running(pages, all);
  // What repeats on every page, as a court's stamp over its scans, is not the whole text: when nothing else
  // is, it is the body.
  if (std::ranges::all_of(is_running, std::identity())) is_running.assign(all.size(), false);
  const Extents body_extents = extents(all, is_running);
  std::vector<Line> running_lines, body_lines;
  for (size_t i = 0; i < all.size(); ++i)
    (is_running[i] ? running_lines : body_lines).push_back(std::move(all[i]));
  if (body_lines.empty()) {
    throw AppError("redline.no_text", "This PDF has no text to rebuild. A scanned PDF cannot be edited yet.");
  }

  order_notes(body_lines, Body(pages, body_lines));
  const Body body(pages, body_lines);
  Rebuilt rebuilt{.look = body.look()};
  std::vector<Shown> shown = kept_pictures(pages, body_extents, rebuilt.look.pictures);
  std::vector<Head> heads = running_pictures(pages, body_extents, shown);
  lists::append(heads, headers(pages, running_lines, body_extents));
  add_heads(rebuilt.look, std::move(heads));

  std::set<size_t> scanned;
  for (const Shown& each : shown) {
    if (each.is_page) scanned.insert(each.page);
  }
  add_text_blocks(rebuilt, body, scanned);
  merge_pictures(rebuilt, body_lines, shown);
  for (const Line& line : body_lines) {
    if (const auto text_line = text_line_of(line, rebuilt.placed)) rebuilt.text_lines.push_back(*text_line);
  }
  return rebuilt;
}

}
