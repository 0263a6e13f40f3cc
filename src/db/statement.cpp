#include "db/statement.h"

#include <sqlite3.h>

namespace quelmor::db {
namespace {

void check(int result) {
  if (result != SQLITE_OK) throw error_for(result);
}

void expect_type(sqlite3_stmt* handle, int index, int type) {
  if (sqlite3_column_type(handle, index) != type) throw storage_error();
}

// SQLite would bind the null pointer of an empty view as NULL.
const char* never_null(std::string_view text) {
  return text.empty() ? "" : text.data();
}

}

AppError storage_error() {
  return {"db", "The vault database could not be read or written."};
}

AppError error_for(int result) {
  switch (result & 0xFF) {
    case SQLITE_NOTADB: return {"vault.bad_passphrase", "The passphrase is not correct."};
    case SQLITE_FULL: return disk_full_error();
    case SQLITE_READONLY: return read_only_error();
  }
  return storage_error();
}

Statement::~Statement() {
  if (!handle_) return;
  sqlite3_reset(handle_);
  sqlite3_clear_bindings(handle_);
  sqlite3_finalize(std::exchange(home_, handle_));
}

bool Statement::next() {
  const int result = sqlite3_step(handle_);
  if (result != SQLITE_ROW && result != SQLITE_DONE) throw error_for(result);
  return result == SQLITE_ROW;
}

size_t Statement::run() {
  while (next()) continue;
  return sqlite3_changes64(sqlite3_db_handle(handle_));
}

void Statement::bind_null() {
  check(sqlite3_bind_null(handle_, ++bound_));
}

void Statement::bind_integer(int64_t number) {
  check(sqlite3_bind_int64(handle_, ++bound_, number));
}

void Statement::bind_text(std::string_view text) {
  check(sqlite3_bind_text64(handle_, ++bound_, never_null(text), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bind_bytes(ByteView bytes) {
  check(sqlite3_bind_blob64(handle_, ++bound_, never_null(chars_of(bytes)), bytes.size(), SQLITE_TRANSIENT));
}

bool Statement::is_null(int index) const {
  return sqlite3_column_type(handle_, index) == SQLITE_NULL;
}

int64_t Statement::integer_at(int index) const {
  expect_type(handle_, index, SQLITE_INTEGER);
  return sqlite3_column_int64(handle_, index);
}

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
