/*
 * Carries edits from positions in the PDF's text layer into the rebuilt blocks. `place` looks up
 * both ends among the spots and turns them into character offsets within one holder; `applied`
 * then splices each placed edit into the runs of that holder. Both refuse with the same error what
 * has no clear place.
 */
#include "redline/rebuild/rebuilt.h"

#include "base/text.h"

namespace quelmor::redline::rebuild {
namespace {

const Spot& spot_of(const Spots& spots, const PdfPoint& point) {
  // Pages count from 1 in a point and from 0 in the spots, so page 0 must be caught before the
  // subtraction wraps round.
  const auto found = point.page == 0 ? spots.end() : spots.find({point.page - 1, point.item});
  if (found == spots.end() || point.offset >= found->second.offsets.size()) throw cannot_place();
  return found->second;
}

// Spots and placed edits come in as their `Holder` part, so only block and cell count.
bool same_holder(const Holder& a, const Holder& b) {
  return a == b;
}

// One template serves const and mutable blocks: the pointer it returns is const when the block is.
// The block's index is the caller's to check.
template <class Block>
auto runs_in(Block& block, const std::optional<Cell>& cell)
    -> decltype(&std::get<exports::Heading>(block).runs) {
  if (cell) {
    auto* table = std::get_if<exports::Table>(&block);
    const bool exists =
        table && cell->row < table->rows.size() && cell->column < table->rows[cell->row].size();
    return exists ? &table->rows[cell->row][cell->column] : nullptr;
  }
  if (auto* heading = std::get_if<exports::Heading>(&block)) return &heading->runs;
  if (auto* paragraph = std::get_if<exports::Paragraph>(&block)) return &paragraph->runs;
  return nullptr;
}

}

AppError cannot_place() {
  return {"redline.edit",
          "An edit could not be placed in the rebuilt document. Highlight within one paragraph, not in a "
          "header or footer."};
}

Placed Rebuilt::place(const PdfTextEdit& edit) const {
  const Spot& from = spot_of(placed, edit.start);
  const Spot& to = spot_of(placed, edit.end);
  const size_t start = from.offsets[edit.start.offset];
  const size_t end = to.offsets[edit.end.offset];
  if (!same_holder(from, to) || end < start) throw cannot_place();
  return {from, start, end, edit.text};
}

const exports::Runs* runs_of(std::span<const exports::Block> blocks, const Holder& holder) {
  return runs_in(blocks[holder.block], holder.cell);
}

exports::Runs splice(const exports::Runs& runs, size_t start, size_t end, std::string_view text) {
  exports::Runs result;
  const auto add = [&](std::string_view part, const exports::TextRun& like) {
    if (!part.empty()) result.push_back({std::string(part), like.bold, like.italic, like.code});
  };
  if (runs.empty()) add(text, {});

  // Replacing [2, 4) of "abc" and a bold "def" with "X" gives "ab", "X" and a bold "ef".
  const size_t total = text::count_chars(exports::text_of(runs));
  for (size_t from = 0; const exports::TextRun& run : runs) {
    const std::string_view old = run.text;
    const size_t to = from + text::count_chars(old);
    add(text::first_chars(old, std::clamp(start, from, to) - from), run);
    // The first run that ends beyond `start` takes the new text, or the last run when it is
    // appended. The exchange empties `text`, so that later runs don't add it again.
    if (start < to || to == total) add(std::exchange(text, {}), run);
    add(text::last_chars(old, to - std::clamp(end, from, to)), run);
    from = to;
  }
  return result;
}

namespace {

// Where a page began in a paragraph, once the edit is made: a page that began inside the replaced words
// begins after the new ones.
size_t moved(size_t offset, const Placed& edit) {
  const size_t added = text::count_chars(edit.text);
  // With [10, 15) replaced by 3 characters, 20 becomes 18, 12 becomes 13, and 10 stays.
  if (offset >= edit.end) return offset - (edit.end - edit.start) + added;
  return offset > edit.start ? edit.start + added : offset;
}

}

std::vector<exports::Block> applied(std::vector<exports::Block> blocks, std::vector<Placed> edits) {
  // From the back, so that the offsets of those still to come hold.
  std::ranges::stable_sort(edits, std::greater(), [](const Placed& edit) {
    // The end counts too: a replacement of [5, 8) goes before an insertion at 5, which then merely
    // touches it and is no overlap.
    return std::tuple(edit.block, edit.cell, edit.start, edit.end);
  });
  for (const Placed* behind = nullptr; const Placed& edit : edits) {
    exports::Runs* runs = runs_in(blocks[edit.block], edit.cell);
    if (!runs || (behind && same_holder(*behind, edit) && edit.end > behind->start)) throw cannot_place();
    *runs = splice(*runs, edit.start, edit.end, edit.text);
    if (auto* paragraph = std::get_if<exports::Paragraph>(&blocks[edit.block]); paragraph && !edit.cell) {
      // Page starts count the same characters as the runs, so they must move with every splice.
      for (exports::PageStart& start : paragraph->page_starts) start.offset = moved(start.offset, edit);
    }
    behind = &edit;
  }
  return blocks;
}

}
