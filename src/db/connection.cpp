/*
 * Keeps one SQLite handle and the state that belongs to it. `prepare` lends out compiled
 * statements by their text, while `begin`, `commit` and `roll_back` count the open transactions:
 * the outermost is a real one, the inner ones are savepoints. SQLite's error codes become
 * exceptions here.
 */
#include "db/connection.h"

#include <sqlite3.h>

#include "base/text.h"
#include "db/search_function.h"
#include "db/wiping_memory.h"

namespace quelmor::db {
namespace {

// How long to wait for another connection: the same vault may be opened again while it is open.
constexpr int kBusyTimeoutMillis = 5000;

}

Connection::Connection(const fs::path& file, Access access) {
  wipe_freed_memory();
  const int mode =
      access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  // An absolute path can be taken neither for a "file:" address nor for ":memory:".
  const int result =
      sqlite3_open_v2(fs::absolute(file).c_str(), &handle_, mode | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK) {
    // The error is made before the close, while the handle still has its message. A constructor
    // that throws gets no destructor call, so the handle is closed here.
    const AppError error = error_for(result, handle_);
    sqlite3_close(handle_);
    throw error;
  }
  sqlite3_busy_timeout(handle_, kBusyTimeoutMillis);
}

Connection::ChangeMark Connection::change_mark() {
  // The first number stands still for this connection's own writes, and the second counts nothing
  // else, so neither would do alone.
  return {data_version(), sqlite3_total_changes64(handle_)};
}

std::shared_ptr<Connection::Written> Connection::watch_writes(std::string table) {
  auto written = std::make_shared<Written>(Written{std::move(table), {}});
  std::erase_if(watches_, [](const auto& watch) { return watch.expired(); });
  watches_.push_back(written);
  // A connection has a single update hook: a further call sets the same one again, and the hook
  // goes through all watches.
  sqlite3_update_hook(
      handle_,
      [](void* self, int operation, const char*, const char* table, sqlite3_int64 rowid) {
        if (operation == SQLITE_DELETE) return;
        for (const auto& watch : static_cast<Connection*>(self)->watches_) {
          if (const auto written = watch.lock(); written && written->table == table) {
            written->rowids.push_back(rowid);
          }
        }
      },
      this);
  return written;
}

void Connection::add_search_functions() {
  add_search_function(handle_);
}

Connection::~Connection() {
  for (const auto& [sql, statement] : idle_statements_) sqlite3_finalize(statement);
  sqlite3_close_v2(handle_);
}

std::string Connection::insert_sql(std::string_view table, std::string_view columns) {
  const std::vector<std::string_view> parameters(std::ranges::count(columns, ',') + 1, "?");
  return text::concat("INSERT INTO ", table, " (", columns, ") VALUES (", text::join(parameters, ", "), ")");
}

Statement Connection::prepare(std::string_view sql) {
  // A full disk makes SQLite roll everything back by itself. Should a caller carry on after that error,
  // its further statements must not be stored one by one.
  if (open_transactions_ > 0 && sqlite3_get_autocommit(handle_)) throw storage_error();

  auto home = idle_statements_.find(sql);
  if (home == idle_statements_.end()) home = idle_statements_.emplace(sql, nullptr).first;
  // The slot stays null while the statement is out, so the same text asked for meanwhile is
  // compiled a second time.
  sqlite3_stmt* statement = std::exchange(home->second, nullptr);
  if (!statement) {
    const int result = sqlite3_prepare_v3(handle_, sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (result != SQLITE_OK) throw error_for(result, handle_);
  }
  return Statement(statement, home->second);
}

void Connection::execute_script(std::string_view sql) {
  SecretString terminated(sql);  // it may hold the key
  terminated.append({"", 1});
  const int result =
      sqlite3_exec(handle_, terminated.expose(SecretAccess::granted()).data(), nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) throw error_for(result, handle_);
}

void Connection::begin() {
  // IMMEDIATE takes the write lock now, so that the wait for another writer comes before the work
  // and not halfway through it.
  execute(open_transactions_ == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT nested");
  ++open_transactions_;
}

void Connection::commit() {
  execute(open_transactions_ == 1 ? "COMMIT" : "RELEASE nested");
  // Only after success: when COMMIT throws, `transaction` calls `roll_back`, which lowers the
  // count instead.
  --open_transactions_;
}

void Connection::roll_back() {
  --open_transactions_;
  // SQLite has ended the transaction by itself, and ROLLBACK would now be an error.
  if (sqlite3_get_autocommit(handle_)) return;
  // ROLLBACK TO leaves its savepoint open, hence the RELEASE. Of several savepoints named
  // `nested`, SQLite takes the innermost.
  execute_script(open_transactions_ == 0 ? "ROLLBACK" : "ROLLBACK TO nested; RELEASE nested");
}

void Connection::without_triggers(const std::function<void()>& work) {
  sqlite3_db_config(handle_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  OnExit switch_on([this] { sqlite3_db_config(handle_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr); });
  work();
}

}
