// Reading a Word document for revision, and writing edits back as tracked changes.
//
// A paragraph is named by its place among the body's paragraphs, those in tables included and those in text
// boxes not. A position in it counts characters of its text, which leaves out earlier tracked deletions.
// Bytes that are no Word document throw "redline.not_word".
#pragma once

#include <span>
#include <variant>

#include "base/json.h"
#include "export/blocks.h"

namespace quelmor::redline::docx {

// One for each paragraph.
std::vector<std::string> texts(ByteView file);

struct ParagraphBlock {
  size_t paragraph = 0;
  std::optional<uint8_t> heading;
  exports::Runs runs;

  static constexpr json::Tag json_tag{"kind", "paragraph"};
};
BOOST_DESCRIBE_STRUCT(ParagraphBlock, (), (paragraph, heading, runs))

struct CellParagraph {
  size_t paragraph = 0;
  exports::Runs runs;
};
BOOST_DESCRIBE_STRUCT(CellParagraph, (), (paragraph, runs))

struct TableBlock {
  using Cell = std::vector<CellParagraph>;  // a table inside a cell is flattened
  std::vector<std::vector<Cell>> rows;

  static constexpr json::Tag json_tag{"kind", "table"};
};
BOOST_DESCRIBE_STRUCT(TableBlock, (), (rows))

using RedlineBlock = std::variant<ParagraphBlock, TableBlock>;

// The body as the page shows it.
std::vector<RedlineBlock> blocks(ByteView file);

// Replaces the characters [start, end) of a paragraph.
struct Edit {
  size_t paragraph = 0;
  size_t start = 0;
  size_t end = 0;
  std::string text;
};
BOOST_DESCRIBE_STRUCT(Edit, (), (paragraph, start, end, text))

// A copy in which the words that differ are tracked deletions and insertions. Only the runs they touch are
// written anew; every other byte of every part stays. Throws "redline.edit" for an edit that does not fit.
Bytes with_changes(ByteView file, std::span<const Edit> edits, std::string_view date);

// Now, as `with_changes` wants its date.
std::string revision_date();

}
