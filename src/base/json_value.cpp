/*
 * Stores a JSON value in one variant and gives lenient access to it. Lookups that lead nowhere
 * return references to shared static empties, so steps can be chained without a check between
 * them. Copies are deep, since arrays and objects own their children.
 */
#include "base/json_value.h"

#include <ranges>

#include "base/secret.h"
#include "base/text.h"

namespace quelmor::json {
namespace {

const Value& null_value() {
  static const Value null;
  return null;
}

}

Value::Value() = default;
Value::Value(std::in_place_t, bool flag) : value_(flag) {}
Value::Value(std::in_place_t, int64_t number) : value_(number) {}
Value::Value(double number) : value_(number) {}
// Widening 0.1f directly would give 0.10000000149011612. Going through its short text gives the
// double nearest to 0.1; plain widening is the fallback.
Value::Value(float number) : value_(text::to_number<double>(text::concat(number)).value_or(number)) {}
Value::Value(std::string text) : value_(std::move(text)) {}
Value::Value(std::string_view text) : value_(std::string(text)) {}
Value::Value(const char* text) : value_(std::string(text)) {}
Value::Value(Array items) : value_(std::move(items)) {}
Value::Value(Object members) : value_(std::move(members)) {}
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

// The sign survives the unsigned passage: -1 arrives as 18446744073709551615 with `is_signed`
// true, and the cast restores it. 9223372036854775808 does not fit an int64_t and stays unsigned.
void Value::set_integer(uint64_t bits, bool is_signed) {
  if (is_signed) {
    value_ = static_cast<int64_t>(bits);
  } else {
    value_ = bits;
  }
}

const Value* Value::find(std::string_view key) const {
  if (const auto* members = get_if<Object>()) {
    // Backwards, so that {"a":1,"a":2} yields 2.
    for (const auto& [name, value] : *members | std::views::reverse) {
      if (name == key) return &value;
    }
  }
  return nullptr;
}

const Value& Value::operator[](std::string_view key) const {
  const Value* found = find(key);
  return found ? *found : null_value();
}

const Value& Value::operator[](size_t index) const {
  return index < items().size() ? items()[index] : null_value();
}

std::string_view Value::text() const {
  const auto* text = get_if<std::string>();
  return text ? *text : std::string_view();
}

const Array& Value::items() const {
  static const Array none;
  const auto* items = get_if<Array>();
  return items ? *items : none;
}

void Value::wipe() {
  if (auto* text = get_if<std::string>()) {
    quelmor::wipe(*text);
  } else if (auto* items = get_if<Array>()) {
    for (Value& item : *items) item.wipe();
  } else if (auto* members = get_if<Object>()) {
    for (auto& member : *members) member.second.wipe();
  }
}

bool Value::operator==(const Value& other) const {
  // The alternatives must match too: integer 1 differs from double 1.0, and members in another
  // order make objects unequal.
  return value_ == other.value_;
}

}
