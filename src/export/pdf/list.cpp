/*
 * Nests a flat row of items by recursion, each call taking what it uses off the caller's span.
 */
#include "export/pdf/list.h"

namespace quelmor::exports::pdf {

List list(std::span<const Block>& blocks) {
  const Item& first = std::get<Item>(blocks.front());
  // The entries point at the runs inside the blocks, which must therefore outlive the list.
  List result{first.ordered, first.start.value_or(1), {{&first.runs}}};
  blocks = blocks.subspan(1);
  while (!blocks.empty()) {
    const Item* next = std::get_if<Item>(&blocks.front());
    if (!next || next->depth < first.depth) break;
    if (next->depth > first.depth) {
      result.items.back().children.push_back(list(blocks));
      continue;
    }
    // Another kind of marker or a start number of its own opens a new list, left for the next
    // call.
    if (next->ordered != first.ordered || next->start) break;
    result.items.push_back({&next->runs});
    blocks = blocks.subspan(1);
  }
  return result;
}

}
