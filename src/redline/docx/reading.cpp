/*
 * Turns an opened Word document into plain paragraph texts and into the blocks of a page. Both
 * number paragraphs by their place in `Source::paragraphs` and take text from `pieces`, so a
 * position read off a block is valid in an edit. `BlockReader` walks the body's elements and finds
 * each paragraph's number from its byte offset. Heading levels are read once from the styles part
 * and matched by style id.
 */
#include "base/lists.h"
#include "base/text.h"
#include "redline/docx/docx.h"
#include "redline/docx/source.h"

namespace quelmor::redline::docx {
namespace {

using HeadingLevels = std::map<std::string, uint8_t, std::less<>>;  // by style id

std::optional<xml::Element> property(xml::Element owner, std::string_view properties, std::string_view name) {
  const auto all = owner.child(kWord, properties);
  return all ? all->child(kWord, name) : std::nullopt;
}

std::optional<std::string_view> value_of(std::optional<xml::Element> element) {
  return element ? element->attribute(kWord, "val") : std::nullopt;
}

bool switched_on(xml::Element run, std::string_view name) {
  const auto toggle = property(run, "rPr", name);
  // A toggle that is present without a value is on, one with "0", "off" or "false" is off, and a
  // missing one is off. Just the run's own properties count, not those of its style.
  return toggle && !lists::contains(std::array{"0", "off", "false"}, value_of(toggle).value_or("on"));
}

exports::Runs display_runs(xml::Element paragraph) {
  exports::Runs runs;
  for (const Piece& piece : pieces(paragraph)) {
    const bool bold = switched_on(piece.run, "b");
    const bool italic = switched_on(piece.run, "i");
    // Neighbouring pieces of the same look are joined, so plain "Hel" and "lo" become one run
    // "Hello".
    if (runs.empty() || runs.back().bold != bold || runs.back().italic != italic)
      runs.push_back({"", bold, italic});
    runs.back().text += piece.text;
  }
  return runs;
}

std::optional<uint8_t> level_named(std::string_view style_name) {
  constexpr std::string_view kHeading = "heading ";
  const std::string name = text::lower(style_name);
  if (name == "title") return 1;
  if (!name.starts_with(kHeading)) return std::nullopt;
  const std::string_view number = text::trim(std::string_view(name).substr(kHeading.size()));
  // The bool skips one leading plus sign. "Heading 2" ends as 2, "heading 7" as nothing; a number
  // that does not parse is an empty optional, which fails the comparison with 1.
  const auto level = text::to_number<uint8_t>(number.substr(number.starts_with('+')));
  return level >= 1 && level <= 6 ? level : std::nullopt;
}

HeadingLevels heading_levels(const exports::Package& package) {
  HeadingLevels levels;
  const auto styles = xml::Document::parse(
      text::replace_all(package.text("word/styles.xml").value_or(""), kStrictWord, kWord));
  // Without readable styles no paragraph is a heading, but the document still opens.
  if (!styles) return levels;
  for (xml::Element style : styles->root().descendants()) {
    if (!style.is(kWord, "style")) continue;
    const auto id = style.attribute(kWord, "styleId");
    const auto level = level_named(value_of(style.child(kWord, "name")).value_or(""));
    if (id && level) levels[std::string(*id)] = *level;
  }
  return levels;
}

class BlockReader {
 public:
  explicit BlockReader(const Source& source)
      : paragraphs_(source.paragraphs), levels_(heading_levels(source.package)) {}

  std::vector<RedlineBlock> read(xml::Element body) const {
    constexpr std::array kWrappers{"sdt", "sdtContent", "customXml"};
    std::vector<RedlineBlock> blocks;
    const auto inside = body.descendants();
    for (auto at = inside.begin(); at != inside.end();) {
      const xml::Element element = *at;
      if (element.is(kWord, "p")) {
        blocks.emplace_back(paragraph(element));
        add_text_boxes(element, blocks);
      }
      if (element.is(kWord, "tbl")) blocks.emplace_back(table(element));
      // Wrappers are stepped into. Everything else is skipped whole, paragraphs and tables
      // included: they have just been read, and entering them would list their inner paragraphs
      // twice.
      element.ns() == kWord&& lists::contains(kWrappers, element.name()) ? void(++at) : at.skip_subtree();
    }
    return blocks;
  }

 private:
  // Of the first paragraph that begins at or after this byte.
  size_t index_from(size_t byte) const {
    const auto begin = [](xml::Element paragraph) { return paragraph.range().begin; };
    // The search relies on the paragraphs being in document order. With beginnings at 10, 50 and
    // 90, byte 50 gives 1 and byte 51 gives 2.
    return std::ranges::lower_bound(paragraphs_, byte, {}, begin) - paragraphs_.begin();
  }

  ParagraphBlock paragraph(xml::Element element) const {
    ParagraphBlock block{.paragraph = index_from(element.range().begin), .runs = display_runs(element)};
    if (const auto style = value_of(property(element, "pPr", "pStyle"))) {
      if (const auto level = levels_.find(*style); level != levels_.end()) block.heading = level->second;
    }
    return block;
  }

  // The paragraphs of the text boxes that it holds, after it.
  void add_text_boxes(xml::Element holder, std::vector<RedlineBlock>& blocks) const {
    // If the holder is paragraph 4 and encloses two more, the search from its end gives 7, so 5
    // and 6 are added.
    for (size_t i = index_from(holder.range().begin) + 1, end = index_from(holder.range().end); i < end; ++i)
      blocks.emplace_back(paragraph(paragraphs_[i]));
  }

  TableBlock table(xml::Element element) const {
    TableBlock block;
    const auto inside = element.descendants();
    for (auto at = inside.begin(); at != inside.end();) {
      const bool is_row = (*at).is(kWord, "tr");
      if (is_row) block.rows.push_back(cells(*at));
      // Rows are found inside wrappers too, but a row is not entered again, so the rows of a table
      // nested in a cell do not become rows of this one.
      is_row || (*at).is(kWord, "tbl") ? at.skip_subtree() : void(++at);
    }
    return block;
  }

  std::vector<TableBlock::Cell> cells(xml::Element row) const {
    std::vector<TableBlock::Cell> cells;
    for (xml::Element child : row.children()) {
      if (!child.is(kWord, "tc")) continue;
      auto& cell = cells.emplace_back();
      // Takes every paragraph whose beginning lies within the cell's bytes, at any depth; this is
      // what flattens a nested table.
      for (size_t i = index_from(child.range().begin), end = index_from(child.range().end); i < end; ++i) {
        cell.push_back({i, display_runs(paragraphs_[i])});
      }
    }
    return cells;
  }

  // Refers into the `Source`, which must outlive the reader.
  const std::vector<xml::Element>& paragraphs_;
  HeadingLevels levels_;
};

}

std::vector<std::string> texts(ByteView file) {
  const Source source = Source::open(file);
  return lists::map(source.paragraphs, [](xml::Element paragraph) { return text_of(pieces(paragraph)); });
}

std::vector<RedlineBlock> blocks(ByteView file) {
  const Source source = Source::open(file);
  const auto body = source.tree.root().child(kWord, "body");
  if (!body) throw not_word();
  return BlockReader(source).read(*body);
}

}
