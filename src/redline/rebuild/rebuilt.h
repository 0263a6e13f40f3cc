// A PDF's layout as export blocks, with the way back from its text layer into them. Offsets count
// characters of a block's text, which is its runs' texts in a row.
#pragma once

#include <map>

#include "base/error.h"
#include "export/blocks.h"
#include "export/look.h"
#include "redline/rebuild/records.h"

namespace quelmor::redline::rebuild {

struct Cell {
  size_t row = 0;
  size_t column = 0;

  auto operator<=>(const Cell&) const = default;
};

// A heading, a paragraph, or one cell of a table.
struct Holder {
  size_t block = 0;
  std::optional<Cell> cell;

  auto operator<=>(const Holder&) const = default;
};

// Where an item's characters stand.
struct Spot : Holder {
  std::vector<size_t> offsets;  // of each character, and then of the end
};

struct ItemId {
  size_t page = 0;  // from 0
  size_t item = 0;

  auto operator<=>(const ItemId&) const = default;
};

// Running heads have no spots.
using Spots = std::map<ItemId, Spot>;

// A line of a heading or paragraph, where it stands on its page.
struct TextLine {
  size_t page = 0;
  size_t block = 0;
  size_t start = 0;
  size_t end = 0;
  float y = 0;
  float size = 0;
  float x0 = 0;
  float x1 = 0;
};

// An edit that replaces the characters [start, end) of its holder.
struct Placed : Holder {
  size_t start = 0;
  size_t end = 0;
  std::string text;
};

// "redline.edit"
AppError cannot_place();

struct Rebuilt {
  // Throws `cannot_place` unless both ends lie, in order, in one holder.
  Placed place(const PdfTextEdit& edit) const;

  std::vector<exports::Block> blocks;
  exports::Look look;
  std::vector<TextLine> text_lines;
  Spots placed;
};

// Null when the block is of another kind, or has no such cell.
const exports::Runs* runs_of(std::span<const exports::Block> blocks, const Holder& holder);

// The runs with the characters [start, end) replaced; the new text looks like the character at `start`.
exports::Runs splice(const exports::Runs& runs, size_t start, size_t end, std::string_view text);

// The blocks with every edit made. Throws `cannot_place` when edits overlap, or one has no holder.
std::vector<exports::Block> applied(std::vector<exports::Block> blocks, std::vector<Placed> edits);

}
