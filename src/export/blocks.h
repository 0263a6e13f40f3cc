// The neutral description of a document that every writer takes. The editor sends it as JSON, and the
// rebuild of a PDF makes it in memory. Lengths are in points.
#pragma once

#include <variant>

#include "base/json.h"

namespace quelmor::exports {

enum class FileType { Docx, Xlsx, Pdf };
constexpr auto words_of(FileType) {
  return std::array{"docx", "xlsx", "pdf"};
}

struct TextRun {
  static constexpr std::array json_defaulted{"bold", "italic", "code"};

  std::string text;  // "\n" is a line break inside the block, "\t" a tab
  bool bold = false;
  bool italic = false;
  bool code = false;

  bool operator==(const TextRun&) const = default;
};
BOOST_DESCRIBE_STRUCT(TextRun, (), (text, bold, italic, code))

using Runs = std::vector<TextRun>;

// The runs' texts in a row.
std::string text_of(const Runs& runs);

inline constexpr int kHeadingLevels = 6;

struct Heading {
  static constexpr json::Tag json_tag{"kind", "heading"};

  // The level as the writers take it: from 1 to 6.
  int rank() const { return std::clamp<int>(level, 1, kHeadingLevels); }

  uint8_t level = 1;
  Runs runs;
};
BOOST_DESCRIBE_STRUCT(Heading, (), (level, runs))

enum class Align { Left, Center, Right };
constexpr auto words_of(Align) {
  return std::array{"left", "center", "right"};
}

struct Indent {
  static constexpr std::array json_defaulted{"align"};

  float left = 0;   // from the left edge of the text area
  float first = 0;  // the first line, from `left`; negative for a hanging paragraph
  Align align = Align::Left;
};
BOOST_DESCRIBE_STRUCT(Indent, (), (left, first, align))

// For a file made again from the pages of another: where one of those pages began inside a paragraph, at
// the character `offset` of its text. The PDF writer begins a page there as at a `PageBreak` whose
// `unless_on` is `page`; a Word file has no such break. It is no part of the records that the page sends.
struct PageStart {
  size_t offset = 0;
  size_t page = 0;
};

struct Paragraph {
  static constexpr json::Tag json_tag{"kind", "paragraph"};
  static constexpr std::array json_defaulted{"quote"};

  Runs runs;
  bool quote = false;
  std::optional<Indent> indent;
  std::vector<PageStart> page_starts = {};
  // For a file made again from another's pages: the size that it was set in there, where that is smaller
  // than the body's, as a note is. No part of the records that the page sends.
  std::optional<float> size = std::nullopt;
  // For a file made again from another's pages: it stood as close to the block before it as its lines
  // stand to each other, as the items of a list or the lines of an address may. Not sent by the page.
  bool close = false;
  // For a file made again from another's pages: the family of the face that it was set in there, where
  // that is not the body's, as a caption's may be. Not sent by the page.
  std::optional<std::string> font = std::nullopt;
};
BOOST_DESCRIBE_STRUCT(Paragraph, (), (runs, quote, indent))

struct Item {
  static constexpr json::Tag json_tag{"kind", "item"};
  static constexpr std::array json_defaulted{"depth"};

  bool ordered = false;
  uint8_t depth = 0;
  std::optional<uint32_t> start;  // a new list begins here, with this number
  Runs runs;
};
BOOST_DESCRIBE_STRUCT(Item, (), (ordered, depth, start, runs))

// The mark of an unordered item inside that many other lists.
constexpr std::string_view bullet_at(size_t nesting) {
  return std::array{"•", "◦", "▪"}[nesting % 3];
}

struct TableLayout {
  static constexpr std::array json_defaulted{"widths"};

  bool header = true;
  bool ruled = true;
  std::vector<float> widths;  // only their ratios count
};
BOOST_DESCRIBE_STRUCT(TableLayout, (), (header, ruled, widths))

struct Table {
  static constexpr json::Tag json_tag{"kind", "table"};
  static constexpr std::array json_defaulted{"layout"};
  using Row = std::vector<Runs>;

  // The length of the longest row.
  size_t columns() const;
  // Empty beyond the end of a short row.
  const Runs& cell(size_t row, size_t column) const;

  std::vector<Row> rows;
  TableLayout layout;
  // As a paragraph's.
  std::optional<float> size = std::nullopt;
  // For a file made again from another's pages: from the baseline of one row of a line to the next, as the
  // rows stood there. The PDF writer sets them no further apart than that, where its type allows. No part of
  // the records that the page sends.
  std::optional<float> row_pitch = std::nullopt;
};
BOOST_DESCRIBE_STRUCT(Table, (), (rows, layout))

struct Code {
  static constexpr json::Tag json_tag{"kind", "code"};

  std::string text;
};
BOOST_DESCRIBE_STRUCT(Code, (), (text))

struct Rule {
  static constexpr json::Tag json_tag{"kind", "rule"};
};
BOOST_DESCRIBE_STRUCT(Rule, (), ())

struct PageBreak {
  static constexpr json::Tag json_tag{"kind", "page_break"};

  // For a file made again from the pages of another: the page, counted from 0, on which what follows stood
  // there. The page is then turned only while what came before has not run on to that page, so that a page
  // that ran over is not followed by one all but empty; a Word file, which lays out its own pages, has no
  // such break. It is no part of the records that the page sends.
  std::optional<size_t> unless_on = std::nullopt;
};
BOOST_DESCRIBE_STRUCT(PageBreak, (), ())

struct PictureAt {
  size_t picture = 0;  // an index into the look's pictures
  float x = 0;         // from the left edge of the text area
  float y = 0;         // from the top of the block
  float width = 0;
  float height = 0;
};

// Pictures side by side, as they stood on a page. They are never read from JSON.
using Pictures = std::vector<PictureAt>;

using Block = std::variant<Heading, Paragraph, Item, Table, Code, Rule, PageBreak, Pictures>;

}

template <>
struct quelmor::json::Codec<quelmor::exports::Block> {
  // Pictures are never sent.
  using Shaped = boost::mp11::mp_remove<exports::Block, exports::Pictures>;

  static exports::Block decode(const Value& value);
};
