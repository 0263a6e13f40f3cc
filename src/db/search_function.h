// The full-text index's own function, for the modules of this folder.
#pragma once

struct sqlite3;

namespace quelmor::db {

// Adds matched_terms(index, first) to the connection: for the row at hand, the numbers of the query's
// phrases from the first on that it holds, counted from that one, as 16-bit integers in the machine's order.
// So one query tells which of many words each passage has.
void add_search_function(sqlite3* handle);

}
