/*
 * Picks the list that each item belongs to and writes the part that defines the lists. Bullets all
 * share one list, while ordered items get a new one whenever their numbers have to start again.
 * place remembers the open list of each level and gathers the definitions, so it must see the
 * items in document order, and part comes after the last of them.
 */
#include "export/docx/numbering.h"

#include "base/text.h"
#include "export/docx/markup.h"

namespace quelmor::exports::docx {
namespace {

using text::concat;

constexpr int kBulletDefinition = 10;
constexpr int kDecimalDefinition = 11;
constexpr int kBulletList = 10;
// Ordered lists count up from here, clear of the bullet list's id. Definitions and lists are
// numbered separately, so both may use 10.
constexpr int kFirstOrderedList = 20;

std::string list_level(int level, std::string_view format, std::string_view label) {
  return concat(R"(<w:lvl w:ilvl=")", level, R"(">)", valued("start", 1), valued("numFmt", format),
                valued("lvlText", label), valued("lvlJc", "left"), R"(<w:pPr><w:ind w:left=")",
                720 * (level + 1), R"(" w:hanging="360"/></w:pPr></w:lvl>)");
}

std::string definition(int id, std::string_view levels) {
  return concat(R"(<w:abstractNum w:abstractNumId=")", id, R"(">)", levels, "</w:abstractNum>");
}

std::string list(int id, int definition, std::string_view overrides = {}) {
  return concat(R"(<w:num w:numId=")", id, R"(">)", valued("abstractNumId", definition), overrides,
                "</w:num>");
}

}

std::string Numbering::place(const Item& item) {
  // Items nested deeper than Word's nine levels share the last: depth 12 gives level 8.
  const int level = std::min<int>(item.depth, kLevels - 1);
  // An item closes the lists nested below its level, so the next nested list is numbered anew.
  std::fill(open_.begin() + level + 1, open_.end(), std::nullopt);
  std::optional<int>& open = open_[level];
  if (!item.ordered) {
    // A bullet also ends the ordered list at its own level.
    open.reset();
  } else if (item.start || !open) {
    // A stated start opens a new list even in the middle of another. Three items at one level that
    // state 1, nothing and 5 get the lists 20, 20 and 21.
    open = add_ordered_list(level, item.start.value_or(1));
  }
  return concat("<w:numPr>", valued("ilvl", level), valued("numId", open.value_or(kBulletList)),
                "</w:numPr>");
}

int Numbering::add_ordered_list(int level, uint32_t start) {
  const int id = kFirstOrderedList + ordered_list_count_++;
  // The lists share one definition, and without the override Word would let each count on from the
  // one before.
  ordered_lists_ += list(id, kDecimalDefinition,
                         concat(R"(<w:lvlOverride w:ilvl=")", level, R"(">)", valued("startOverride", start),
                                "</w:lvlOverride>"));
  return id;
}

std::string Numbering::part() const {
  std::string bullet_levels, numbered_levels;
  for (int level = 0; level < kLevels; ++level) {
    bullet_levels += list_level(level, "bullet", bullet_at(level));
    // Word puts the level's number in place of the mark, so level 0 has the label "%1.".
    numbered_levels += list_level(level, "decimal", concat('%', level + 1, '.'));
  }
  // The schema wants all definitions before the first list.
  return root("numbering", concat(definition(kBulletDefinition, bullet_levels),
                                  definition(kDecimalDefinition, numbered_levels),
                                  list(kBulletList, kBulletDefinition), ordered_lists_));
}

}
