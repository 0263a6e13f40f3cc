// The connection to a vault's encrypted database. One thread uses it at a time.
//
// A failure is thrown as "vault.bad_passphrase" when the key does not fit the file, else as "db".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "base/files.h"
#include "base/scope.h"
#include "db/statement.h"

struct sqlite3;

namespace quelmor::db {

// The table modules beside this file take the connection, then the workspace's id, then the row's. A read
// of a missing row gives nothing, and a write to one changes nothing, unless the module says otherwise.
using Id = std::string_view;

enum class Access { ReadWrite, ReadOnly };

class Connection {
 public:
  // Opens the file, for writing also creating it when missing. Nothing is read until the first statement.
  explicit Connection(const fs::path& file, Access access = Access::ReadWrite);
  Connection(const Connection&) = delete;
  ~Connection();

  // The arguments are bound to ?1, ?2, ... Statements are prepared once and kept.
  template <class... Arguments>
  [[nodiscard]] Statement query(std::string_view sql, const Arguments&... arguments) {
    Statement statement = prepare(sql);
    (statement.bind(arguments), ...);
    return statement;
  }

  // Runs a statement to its end; returns how many rows it changed itself.
  template <class... Arguments>
  size_t execute(std::string_view sql, const Arguments&... arguments) {
    return query(sql, arguments...).run();
  }

  // Adds a row to a table whose `columns` are the record's listed fields, in order.
  template <Record T>
  void insert(std::string_view table, std::string_view columns, const T& record) {
    Statement statement = prepare(insert_sql(table, columns));
    for_each_field<T>([&](auto field) { statement.bind(record.*field.pointer); });
    statement.run();
  }

  // Runs any number of statements without arguments, keeping neither them nor their text.
  void execute_script(std::string_view sql);

  // Runs `work` and returns its result. All of its changes are stored or, when it throws, none.
  // Transactions nest: only the outermost one commits.
  template <class Work>
  auto transaction(Work&& work) {
    begin();
    OnFailure undo([this] { roll_back(); });
    if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
      work();
      commit();
    } else {
      auto result = work();
      commit();
      return result;
    }
  }

  bool in_transaction() const { return open_transactions_ > 0; }

  // Moves when another connection writes.
  int64_t data_version() { return query("PRAGMA data_version").one<int64_t>(); }

  // Moves whenever the database may have changed: another connection wrote, or this one did.
  using ChangeMark = std::pair<int64_t, int64_t>;
  ChangeMark change_mark();

  // The rowids of the rows that this connection inserts into `table` or updates there from now on, for as
  // long as the answer is kept. A rowid may be of a row that was later rolled back or removed.
  struct Written {
    std::string table;
    std::vector<int64_t> rowids;
  };
  std::shared_ptr<Written> watch_writes(std::string table);

  // Once the key is known: the full-text index's own functions that the table modules use.
  void add_search_functions();

  // Runs `work` with the schema's triggers switched off, for a caller that does their job in bulk.
  void without_triggers(const std::function<void()>& work);

  // The connection's one T, made at the first call: for caches of the vault's contents, which must go when
  // it closes.
  template <class T>
  T& attached() {
    auto& held = attached_[typeid(T)];
    if (!held) held = std::make_shared<T>();
    return *static_cast<T*>(held.get());
  }

 private:
  static std::string insert_sql(std::string_view table, std::string_view columns);
  Statement prepare(std::string_view sql);
  void begin();
  void commit();
  void roll_back();

  sqlite3* handle_ = nullptr;
  // A statement in use is taken out of here, so a query may run again inside its own loop.
  std::map<std::string, sqlite3_stmt*, std::less<>> idle_statements_;
  int open_transactions_ = 0;
  std::map<std::type_index, std::shared_ptr<void>> attached_;
  std::vector<std::weak_ptr<Written>> watches_;
};

}
