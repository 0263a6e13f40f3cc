/*
 * Runs a prepared SQLite statement and turns its failures into the application's errors. Values
 * are bound first, in the order of the parameters. Then `next` steps from row to row, or `run` to
 * the end, and the readers take columns of the current row. On destruction the handle is kept for
 * another use.
 */
#include "db/statement.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <filesystem>
#include <optional>

namespace quelmor::db {
namespace {

void check(int result, sqlite3_stmt* handle) {
  if (result != SQLITE_OK) throw error_for(result, sqlite3_db_handle(handle));
}

// SQLite would otherwise convert silently: the text "abc" read as an integer gives 0. NULL fails
// here too, so a column that may hold it needs `is_null` first.
void expect_type(sqlite3_stmt* handle, int index, int type) {
  if (sqlite3_column_type(handle, index) != type) throw storage_error();
}

// SQLite would bind the null pointer of an empty view as NULL.
const char* never_null(std::string_view text) {
  return text.empty() ? "" : text.data();
}

// Why SQLite could not write or make a file, where the disk says so. The system's error may already be
// that of a later call, so the disk itself is asked too.
std::optional<AppError> disk_limit(sqlite3* database) {
  if (!database) return std::nullopt;
  switch (sqlite3_system_errno(database)) {
    case ENOSPC:
    case EDQUOT: return disk_full_error();
    case EROFS: return read_only_error();
  }
  const char* file = sqlite3_db_filename(database, "main");
  struct statvfs disk;
  // A database in memory has an empty file name, and so no disk to ask.
  if (!file || !*file || ::statvfs(std::filesystem::path(file).parent_path().c_str(), &disk) != 0)
    return std::nullopt;
  if (disk.f_flag & ST_RDONLY) return read_only_error();
  if (disk.f_bavail == 0 || disk.f_favail == 0) return disk_full_error();
  return std::nullopt;
}

}

AppError busy_error() {
  return {
      "vault.busy",
      "Another window or program is changing this vault, so it could not be used just now. Try again once "
      "it is done."};
}

AppError storage_error() {
  return {"db", "The vault database could not be read or written."};
}

AppError error_for(int result, sqlite3* database) {
  // Extended codes hold the primary one in their low byte: SQLITE_IOERR_WRITE, 778, becomes 10,
  // which is SQLITE_IOERR.
  switch (result & 0xFF) {
    case SQLITE_NOTADB: return {"vault.bad_passphrase", "The passphrase is not correct."};
    case SQLITE_FULL: return disk_full_error();
    case SQLITE_READONLY: return read_only_error();
    // Another connection held the database for longer than the wait allows.
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return busy_error();
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      // Without a limit found on the disk, this falls out of the switch to the general storage
      // error.
      if (const auto limit = disk_limit(database)) return *limit;
  }
  return storage_error();
}

Statement::~Statement() {
  if (!handle_) return;
  sqlite3_reset(handle_);
  sqlite3_clear_bindings(handle_);
  // If `home_` holds another handle by now, that one is finalized; for null this does nothing.
  sqlite3_finalize(std::exchange(home_, handle_));
}

bool Statement::next() {
  const int result = sqlite3_step(handle_);
  if (result != SQLITE_ROW && result != SQLITE_DONE) throw error_for(result, sqlite3_db_handle(handle_));
  return result == SQLITE_ROW;
}

size_t Statement::run() {
  while (next()) continue;
  // SQLite counts the rows of the latest INSERT, UPDATE or DELETE, so after a SELECT this is the
  // number of an earlier statement.
  return sqlite3_changes64(sqlite3_db_handle(handle_));
}

void Statement::bind_null() {
  check(sqlite3_bind_null(handle_, ++bound_), handle_);
}

void Statement::bind_integer(int64_t number) {
  check(sqlite3_bind_int64(handle_, ++bound_, number), handle_);
}

void Statement::bind_text(std::string_view text) {
  // SQLite makes its own copy, so the caller's text may go away before the statement runs.
  check(sqlite3_bind_text64(handle_, ++bound_, never_null(text), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
        handle_);
}

void Statement::bind_bytes(ByteView bytes) {
  check(sqlite3_bind_blob64(handle_, ++bound_, never_null(chars_of(bytes)), bytes.size(), SQLITE_TRANSIENT),
        handle_);
}

bool Statement::is_null(int index) const {
  return sqlite3_column_type(handle_, index) == SQLITE_NULL;
}

int64_t Statement::integer_at(int index) const {
  expect_type(handle_, index, SQLITE_INTEGER);
  return sqlite3_column_int64(handle_, index);
}

// The view points into SQLite's memory and ends with the next step or reset, so text needed longer
// has to be copied.
std::string_view Statement::text_at(int index) const {
  expect_type(handle_, index, SQLITE_TEXT);
  const unsigned char* text = sqlite3_column_text(handle_, index);
  return chars_of({text, static_cast<size_t>(sqlite3_column_bytes(handle_, index))});
}

ByteView Statement::bytes_at(int index) const {
  expect_type(handle_, index, SQLITE_BLOB);
  const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(handle_, index));
  return {bytes, static_cast<size_t>(sqlite3_column_bytes(handle_, index))};
}

}
