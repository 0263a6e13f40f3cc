// Tables: runs of lines whose segments line up in columns.
#pragma once

#include "redline/rebuild/body.h"
#include "redline/rebuild/rebuilt.h"

namespace quelmor::redline::rebuild {

struct FoundTable {
  Lines lines;                // a stretch of the body's
  std::vector<float> starts;  // of the columns, from left to right
};

// In the body's order.
std::vector<FoundTable> find_tables(const Body& body);

// Adds the table's block, and the spots of its items.
void add_table(Rebuilt& rebuilt, const Body& body, const FoundTable& table);

}
