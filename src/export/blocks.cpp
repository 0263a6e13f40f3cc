/*
 * Joins the texts of runs, lets uneven table rows be read as a rectangle, and decodes JSON into a
 * block.
 */
#include "export/blocks.h"

namespace quelmor::exports {

std::string text_of(const Runs& runs) {
  std::string text;
  for (const TextRun& run : runs) text += run.text;
  return text;
}

size_t Table::columns() const {
  size_t count = 0;
  for (const Row& row : rows) count = std::max(count, row.size());
  return count;
}

// The row must exist, the column need not; being static, the empty cell outlives the call.
const Runs& Table::cell(size_t row, size_t column) const {
  static const Runs kEmpty;
  return column < rows[row].size() ? rows[row][column] : kEmpty;
}

}

namespace quelmor::json {

exports::Block Codec<exports::Block>::decode(const Value& value) {
  return std::visit([](auto block) { return exports::Block(std::move(block)); }, json::decode<Shaped>(value));
}

}
