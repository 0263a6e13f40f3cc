// A running query: its arguments and its rows.
//
// An argument or a column is a bool, an integer, a text, bytes, a worded enumeration, a record or a list of
// texts (both stored as JSON), or an optional of those, where absent is NULL. Reading is strict: a column
// of another type, a number out of range or an unknown word is a "db" error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quelmor::db {

// "db"
AppError storage_error();

// "vault.busy", for a database that another connection holds.
AppError busy_error();

// The error for one of SQLite's result codes: a full or read-only disk as the file system's errors are,
// also where SQLite reports the system's error as one of its own, as when no file could be made for a
// transaction's journal. The database, when there is one, tells which.
AppError error_for(int result, sqlite3* database = nullptr);

class Statement {
 public:
  Statement(Statement&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)), home_(other.home_), bound_(other.bound_) {}
  ~Statement();

  // Binds the next argument; the value is copied.
  template <class T>
  void bind(const T& value) {
    if constexpr (Optional<T>) {
      value ? bind(*value) : bind_null();
    } else if constexpr (std::integral<T>) {
      bind_integer(static_cast<int64_t>(value));
    } else if constexpr (std::convertible_to<T, std::string_view>) {
      bind_text(value);
    } else if constexpr (std::convertible_to<T, ByteView>) {
      bind_bytes(value);
    } else if constexpr (Worded<T>) {
      bind_text(to_word(value));
    } else {
      bind_text(json::write(value));
    }
  }

  // Moves to the first or the next row; false when there is none.
  bool next();

  // Runs to the end; returns how many rows were changed.
  size_t run();

  // A column of the current row. A view lasts until the next row.
  template <class T>
  T column(int index) const {
    if constexpr (Optional<T>) {
      return is_null(index) ? T() : T(column<typename T::value_type>(index));
    } else if constexpr (std::same_as<T, bool>) {
      return integer_at(index) != 0;
    } else if constexpr (std::integral<T>) {
      const int64_t number = integer_at(index);
      if (!std::in_range<T>(number)) throw storage_error();
      return static_cast<T>(number);
    } else if constexpr (std::same_as<T, ByteView>) {
      return bytes_at(index);
    } else if constexpr (std::constructible_from<T, std::string_view> && !Record<T>) {
      return T(text_at(index));
    } else if constexpr (Worded<T>) {
      return known(from_word<T>(text_at(index)));
    } else {
      return known(json::try_read<T>(text_at(index)));
    }
  }

  // The current row's columns, from the first on.
  template <class... Fields>
  void read(Fields&... fields) const {
    int index = 0;
    ((fields = column<Fields>(index++)), ...);
  }

  // The current row as a record whose fields are the columns in order, or else its first column.
  template <class T>
  T row() const {
    if constexpr (Record<T>) {
      T record{};
      int index = 0;
      for_each_field<T>([&](auto field) {
        auto& value = record.*field.pointer;
        value = column<std::remove_reference_t<decltype(value)>>(index++);
      });
      return record;
    } else {
      return column<T>(0);
    }
  }

  // Every row, or the first, read by `row` or by a function of the caller's.
  template <class T>
  using RowReader = T (*)(const Statement&);

  template <class T>
  std::vector<T> all(RowReader<T> reader = &whole_row<T>) {
    std::vector<T> rows;
    while (next()) rows.push_back(reader(*this));
    return rows;
  }

  template <class T>
  std::optional<T> first(RowReader<T> reader = &whole_row<T>) {
    return next() ? std::optional<T>(reader(*this)) : std::nullopt;
  }

  // The row of a query that always has one, such as a count.
  template <class T>
  T one() {
    return known(first<T>());
  }

 private:
  friend class Connection;
  // Goes back to `home` when done, in place of any copy that is there by then.
  Statement(sqlite3_stmt* handle, sqlite3_stmt*& home) : handle_(handle), home_(home) {}

  template <class T>
  static T whole_row(const Statement& statement) {
    return statement.row<T>();
  }

  template <class T>
  static T known(std::optional<T> value) {
    if (!value) throw storage_error();
    return std::move(*value);
  }

  void bind_null();
  void bind_integer(int64_t number);
  void bind_text(std::string_view text);
  void bind_bytes(ByteView bytes);

  bool is_null(int index) const;
  int64_t integer_at(int index) const;
  std::string_view text_at(int index) const;
  ByteView bytes_at(int index) const;

  sqlite3_stmt* handle_;
  sqlite3_stmt*& home_;
  int bound_ = 0;
};

}
