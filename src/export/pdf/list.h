// Items that only know their depth, nested into lists.
#pragma once

#include "export/blocks.h"

namespace quelmor::exports::pdf {

struct List {
  struct Entry {
    const Runs* runs;
    std::vector<List> children;
  };

  bool ordered = false;
  uint32_t start = 1;
  std::vector<Entry> items;
};

// Takes one list off the front of the blocks, which begin with an item.
List list(std::span<const Block>& blocks);

}
