#include "db/search_function.h"

#include <sqlite3.h>

#include <cstdint>
#include <vector>

#include "db/statement.h"

namespace quelmor::db {
namespace {

void matched_terms(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int count,
                   sqlite3_value** arguments) {
  const int first = count > 0 ? sqlite3_value_int(arguments[0]) : 0;
  const int phrases = api->xPhraseCount(fts);
  std::vector<uint16_t> found;
  for (int phrase = std::max(first, 0); phrase < phrases && phrase - first <= UINT16_MAX; ++phrase) {
    Fts5PhraseIter at;
    int column = -1;
    int offset = -1;
    if (const int failed = api->xPhraseFirst(fts, phrase, &at, &column, &offset); failed != SQLITE_OK) {
      return sqlite3_result_error_code(result, failed);
    }
    if (column >= 0) found.push_back(static_cast<uint16_t>(phrase - first));
  }
  sqlite3_result_blob(result, found.data(), static_cast<int>(found.size() * sizeof(uint16_t)),
                      SQLITE_TRANSIENT);
}

}

void add_search_function(sqlite3* handle) {
  fts5_api* api = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(handle, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
    sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
  }
  sqlite3_finalize(statement);
  if (!api || api->xCreateFunction(api, "matched_terms", nullptr, matched_terms, nullptr) != SQLITE_OK) {
    throw storage_error();
  }
}

}
