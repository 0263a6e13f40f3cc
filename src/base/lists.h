// Small conveniences on lists that C++20 lacks.
#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <ranges>
#include <vector>

namespace quelmor::lists {

template <std::ranges::range List, class Item, class Projection = std::identity>
constexpr bool contains(const List& list, const Item& item, Projection projection = {}) {
  return std::ranges::any_of(list, [&](const auto& held) { return std::invoke(projection, held) == item; });
}

// The result of a function, or the value of a member, for each item.
template <std::ranges::range List, class Function>
auto map(const List& list, Function function) {
  std::vector<
      std::remove_cvref_t<std::invoke_result_t<Function&, std::ranges::range_reference_t<const List>>>>
      results;
  for (const auto& item : list) results.push_back(std::invoke(function, item));
  return results;
}

// The items that `others` does not hold, in their order.
template <class Item>
std::vector<Item> without(std::vector<Item> list, const std::vector<Item>& others) {
  std::erase_if(list, [&](const Item& item) { return contains(others, item); });
  return list;
}

template <class Item>
void append(std::vector<Item>& list, std::vector<Item> more) {
  list.insert(list.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}
