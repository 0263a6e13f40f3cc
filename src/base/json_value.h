// A JSON document as a tree, for the few places that have no record to read it into (see json.h).
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"

namespace quelmor::json {

// A document that is not JSON, or not of the shape asked for. Its code and sentence are the reader's:
// a caller whose user should see the failure catches it and names what could not be read.
struct Error : AppError {
  explicit Error(std::string reason)
      : AppError("json.unreadable", "The data could not be read."), reason(std::move(reason)) {}

  std::string reason;  // names fields and expected types, never a value
};

class Value;
using Array = std::vector<Value>;
// Members keep their order, and a repeated key is kept too, so that a strict reader can refuse it.
using Object = std::vector<std::pair<std::string, Value>>;

class Value {
 public:
  // An integer is an int64_t whenever it fits one.
  using Variant = std::variant<std::nullptr_t, bool, int64_t, uint64_t, double, std::string, Array, Object>;

  Value();
  Value(std::nullptr_t) : Value() {}
  Value(std::same_as<bool> auto flag) : Value(std::in_place, flag) {}
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) Value(Integer number) : Value(std::in_place, int64_t{}) {
    set_integer(static_cast<uint64_t>(number), std::in_range<int64_t>(number));
  }
  Value(double number);
  Value(float number);  // keeps the short form: 0.1f is written as 0.1
  Value(std::string text);
  Value(std::string_view text);
  Value(const char* text);
  Value(Array items);
  Value(Object members);

  // Out of line, since every record's reader and writer would otherwise compile them again.
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  bool is_null() const { return value_.index() == 0; }

  // Null unless the value holds that type.
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&value_);
  }
  template <class T>
  T* get_if() {
    return std::get_if<T>(&value_);
  }
  const Variant& variant() const { return value_; }

  // Lenient steps into the tree: a step that leads nowhere gives null. Of repeated keys, the last counts.
  const Value& operator[](std::string_view key) const;
  const Value& operator[](size_t index) const;
  const Value* find(std::string_view key) const;

  // Empty unless the value is a string, or an array.
  std::string_view text() const;
  const Array& items() const;

  // Overwrites every string in the tree, for documents that carried a secret.
  void wipe();

  bool operator==(const Value& other) const;

 private:
  Value(std::in_place_t, bool flag);
  Value(std::in_place_t, int64_t number);
  void set_integer(uint64_t bits, bool is_signed);

  Variant value_;
};

// Throws Error for malformed text, text that is not UTF-8, and nesting beyond 127 levels.
Value parse(std::string_view text);

// Without any white space. Only quotes, backslashes and characters below U+0020 are escaped; bytes that
// are not UTF-8 become U+FFFD, and a number that is not finite becomes null.
std::string dump(const Value& value);
// Appends what `dump` returns.
void dump_to(std::string& out, const Value& value);

// One member or item a line, indented by two blanks; no line break at the end.
std::string dump_pretty(const Value& value);

// Appends a string in its quoted form, as `dump` writes it.
void append_quoted(std::string& out, std::string_view text);

}
