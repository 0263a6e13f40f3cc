// A dictionary entry as the in-memory indexes hold it.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "models/entity.h"

namespace quelmor::dict::tokenize {

struct Entry {
  Entity entity;
  std::vector<Alias> aliases;
  std::vector<std::string> forms;
  size_t order = 0;  // older entries come first
};

// The indexes list items that point to an `entry`, oldest entry first: where two entries fit equally well,
// the answer must not depend on which of them changed last.
template <class Item>
void shelve(std::vector<Item>& shelf, Item item) {
  const auto order = [](const Item& held) { return held.entry->order; };
  const auto place = std::ranges::upper_bound(shelf, order(item), {}, order);
  shelf.insert(place, std::move(item));
}

template <class Item>
void unshelve(std::vector<Item>& shelf, const Entry& entry) {
  std::erase_if(shelf, [&](const Item& held) { return held.entry == &entry; });
}

}
