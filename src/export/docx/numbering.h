// Which Word list each item belongs to, and the numbering part that defines those lists.
#pragma once

#include "export/blocks.h"

namespace quelmor::exports::docx {

class Numbering {
 public:
  // The paragraph property that puts the next item in its list.
  std::string place(const Item& item);

  // Whatever item comes next begins a new list.
  void end_lists() { open_ = {}; }

  std::string part() const;

 private:
  static constexpr int kLevels = 9;

  int add_ordered_list(int level, uint32_t start);

  std::array<std::optional<int>, kLevels> open_;  // the ordered list that each level continues
  std::string ordered_lists_;
  int ordered_list_count_ = 0;
};

}
