// Records to and from JSON. A record lists its fields once, and both directions follow from the list:
//
//   struct DeleteArgs {
//     std::string id;
//     std::optional<std::string> reason;
//   };
//   BOOST_DESCRIBE_STRUCT(DeleteArgs, (), (id, reason))
//
// Writing keeps the listed order and leaves out an absent optional. Reading is strict: it takes an object,
// or an array of all the fields in order; it ignores unknown keys; it refuses a repeated key, a missing
// field that is not optional, a value of another type and an integer outside the field's range.
//
// A field may be a bool, a number, a string, a worded enumeration (words.h), a record, a Value, a
// SecretString (read only), or an optional, vector, array or string-keyed map of those. The fields of
// listed bases come first. A trailing underscore is not part of the key. For any other type, specialise
// Codec. json_shape.h describes the same JSON to a typed client.
//
// A record names its exceptions in static members:
//
//   static constexpr std::array json_defaulted{"a"};   // may be missing, and then keeps its initialiser
//   static constexpr std::array json_omit_empty{"b"};  // left out when empty; may be missing
//   static constexpr std::array json_keep_null{"c"};   // an absent optional is written as null
//   static constexpr json::Tag json_tag{"kind", "x"};  // written first; tells a variant's records apart
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <ranges>

#include "base/json_value.h"
#include "base/secret.h"
#include "base/traits.h"
#include "base/words.h"

namespace quelmor::json {

struct Tag {
  std::string_view key;
  std::string_view word;
};

// `static Value encode(const T&)` and `static T decode(const Value&)`; either may be left out.
template <class T>
struct Codec;

template <class T>
Value encode(const T& value) {
  if constexpr (std::is_arithmetic_v<T> || std::convertible_to<T, std::string_view>) {
    return Value(value);
  } else {
    return Codec<T>::encode(value);
  }
}

// Throws Error.
template <class T>
T decode(const Value& value) {
  return Codec<T>::decode(value);
}

namespace detail {
template <class T>
void write_to(std::string& out, const T& value);
}

// What dump(encode(value)) gives, without building the tree first.
template <class T>
std::string write(const T& value) {
  std::string out;
  detail::write_to(out, value);
  return out;
}

// Appends what `write` returns.
template <class T>
void write_to(std::string& out, const T& value) {
  detail::write_to(out, value);
}

// Throws Error.
template <class T>
T read(std::string_view text) {
  return decode<T>(parse(text));
}

template <class T>
std::optional<T> try_read(std::string_view text) {
  try {
    return read<T>(text);
  } catch (const Error&) {
    return std::nullopt;
  }
}

template <class T>
T read_or(std::string_view text, T fallback) {
  return try_read<T>(text).value_or(std::move(fallback));
}

namespace detail {

[[noreturn]] void fail_expected(std::string_view what);
[[noreturn]] void fail_missing(std::string_view key);
[[noreturn]] void fail_inside(std::string_view key, const Error& error);

template <class T>
const T& expect(const Value& value, std::string_view what) {
  const T* held = value.get_if<T>();
  if (!held) fail_expected(what);
  return *held;
}

// Hands out the fields of a record, given in either form, in their listed order.
class FieldSource {
 public:
  explicit FieldSource(const Value& record);
  // Null when the record lacks the field. An array may end early only before fields that may be missing.
  const Value* next(std::string_view key, bool may_be_missing);
  void finish() const;

 private:
  const Value& record_;
  size_t position_ = 0;
};

constexpr std::string_view key_of(std::string_view field) {
  return field.substr(0, field.size() - field.ends_with('_'));
}

constexpr bool lists(const auto& fields, std::string_view field) {
  return std::ranges::find(fields, field) != std::ranges::end(fields);
}

template <class T>
constexpr bool omits_empty(std::string_view field) {
  if constexpr (requires { T::json_omit_empty; }) return lists(T::json_omit_empty, field);
  return false;
}

template <class T>
constexpr bool keeps_null(std::string_view field) {
  if constexpr (requires { T::json_keep_null; }) return lists(T::json_keep_null, field);
  return false;
}

template <class T>
constexpr bool has_default(std::string_view field) {
  if constexpr (requires { T::json_defaulted; }) return lists(T::json_defaulted, field);
  return false;
}

}

template <>
struct Codec<Value> {
  static Value encode(const Value& value) { return value; }
  static Value decode(const Value& value) { return value; }
};

template <>
struct Codec<bool> {
  static bool decode(const Value& value) { return detail::expect<bool>(value, "true or false"); }
};

template <std::integral Integer>
struct Codec<Integer> {
  static Integer decode(const Value& value) {
    if (const auto* number = value.get_if<int64_t>(); number && std::in_range<Integer>(*number))
      return *number;
    if (const auto* number = value.get_if<uint64_t>(); number && std::in_range<Integer>(*number))
      return *number;
    detail::fail_expected("an integer within range");
  }
};

template <std::floating_point Real>
struct Codec<Real> {
  static Real decode(const Value& value) {
    if (const auto* number = value.get_if<int64_t>()) return static_cast<Real>(*number);
    if (const auto* number = value.get_if<uint64_t>()) return static_cast<Real>(*number);
    return static_cast<Real>(detail::expect<double>(value, "a number"));
  }
};

template <>
struct Codec<std::string> {
  static std::string decode(const Value& value) { return detail::expect<std::string>(value, "a string"); }
};

template <>
struct Codec<SecretString> {
  static SecretString decode(const Value& value) {
    return SecretString(detail::expect<std::string>(value, "a string"));
  }
};

template <Worded Enum>
struct Codec<Enum> {
  static Value encode(Enum value) { return to_word(value); }
  static Enum decode(const Value& value) {
    if (auto known = from_word<Enum>(detail::expect<std::string>(value, "a string"))) return *known;
    std::string expected = "one of";
    for (std::string_view word : words_of(Enum{})) expected.append(" \"").append(word).append("\"");
    detail::fail_expected(expected);
  }
};

template <class T>
struct Codec<std::optional<T>> {
  static constexpr bool kStreams = true;
  static Value encode(const std::optional<T>& value) { return value ? json::encode(*value) : Value(); }
  static std::optional<T> decode(const Value& value) {
    if (value.is_null()) return std::nullopt;
    return json::decode<T>(value);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static constexpr bool kStreams = true;
  static Value encode(std::span<const T> items) {
    Array array;
    array.reserve(items.size());
    for (const T& item : items) array.push_back(json::encode(item));
    return array;
  }
  static std::vector<T> decode(const Value& value) {
    const auto& array = detail::expect<Array>(value, "an array");
    std::vector<T> items;
    items.reserve(array.size());
    for (const Value& item : array) items.push_back(json::decode<T>(item));
    return items;
  }
};

template <class T, size_t Size>
struct Codec<std::array<T, Size>> {
  static Value encode(const std::array<T, Size>& items) { return Codec<std::vector<T>>::encode(items); }
  static std::array<T, Size> decode(const Value& value) {
    if (value.items().size() != Size) detail::fail_expected("an array of " + std::to_string(Size));
    std::array<T, Size> items;
    std::ranges::transform(value.items(), items.begin(), json::decode<T>);
    return items;
  }
};

template <class T, class Order>
struct Codec<std::map<std::string, T, Order>> {
  static constexpr bool kStreams = true;
  using Map = std::map<std::string, T, Order>;

  static Value encode(const Map& map) {
    Object object;
    for (const auto& [key, value] : map) object.emplace_back(key, json::encode(value));
    return object;
  }
  static Map decode(const Value& value) {
    Map map;
    for (const auto& [key, item] : detail::expect<Object>(value, "an object")) {
      map.insert_or_assign(key, json::decode<T>(item));
    }
    return map;
  }
};

// Records that each have a `json_tag` with the same key.
template <class First, class... Others>
struct Codec<std::variant<First, Others...>> {
  using Variant = std::variant<First, Others...>;

  static Value encode(const Variant& value) {
    return std::visit([](const auto& record) { return json::encode(record); }, value);
  }
  static Variant decode(const Value& value) {
    return decode_first_of<First, Others...>(value, value[First::json_tag.key].text());
  }

 private:
  template <class T, class... Rest>
  static Variant decode_first_of(const Value& value, std::string_view word) {
    if (word == T::json_tag.word) return json::decode<T>(value);
    if constexpr (sizeof...(Rest) > 0) return decode_first_of<Rest...>(value, word);
    detail::fail_expected("a known " + std::string(T::json_tag.key));
  }
};

template <Record T>
struct Codec<T> {
  static constexpr bool kStreams = true;
  static Value encode(const T& record) {
    Object object;
    if constexpr (requires { T::json_tag; }) object.emplace_back(T::json_tag.key, T::json_tag.word);
    for_each_field<T>([&]<class Field>(Field) {
      const auto& value = record.*Field::pointer;
      if constexpr (detail::omits_empty<T>(Field::name)) {
        if (value.empty()) return;
      } else if constexpr (Optional<std::remove_cvref_t<decltype(value)>> &&
                           !detail::keeps_null<T>(Field::name)) {
        if (!value) return;
      }
      object.emplace_back(detail::key_of(Field::name), json::encode(value));
    });
    return object;
  }

  static T decode(const Value& value) {
    T record{};
    detail::FieldSource source(value);
    for_each_field<T>([&]<class Field>(Field) {
      using Type = std::remove_cvref_t<decltype(record.*Field::pointer)>;
      constexpr std::string_view key = detail::key_of(Field::name);
      constexpr bool may_be_missing =
          Optional<Type> || detail::has_default<T>(Field::name) || detail::omits_empty<T>(Field::name);
      if (const Value* given = source.next(key, may_be_missing)) {
        try {
          record.*Field::pointer = json::decode<Type>(*given);
        } catch (const Error& error) {
          detail::fail_inside(key, error);
        }
      } else if (!may_be_missing) {
        detail::fail_missing(key);
      }
    });
    source.finish();
    return record;
  }
};

namespace detail {

template <class T>
void write_to(std::string& out, const T& value) {
  if constexpr (std::convertible_to<const T&, std::string_view>) {
    append_quoted(out, value);
  } else if constexpr (std::is_integral_v<T> && !std::same_as<T, bool>) {
    char digits[24];
    out.append(digits, std::to_chars(digits, std::end(digits), value).ptr);
  } else if constexpr (std::is_arithmetic_v<T>) {
    dump_to(out, Value(value));
  } else if constexpr (Worded<T>) {
    append_quoted(out, to_word(value));
  } else if constexpr (!requires { Codec<T>::kStreams; }) {
    dump_to(out, json::encode(value));
  } else if constexpr (Optional<T>) {
    if (value) {
      detail::write_to(out, *value);
    } else {
      out += "null";
    }
  } else if constexpr (Record<T>) {
    out += '{';
    bool first = true;
    // A field's key is its name, which never needs an escape.
    const auto key = [&](std::string_view name) {
      if (!std::exchange(first, false)) out += ',';
      out.append(1, '"').append(name).append("\":");
    };
    if constexpr (requires { T::json_tag; }) {
      append_quoted(out, T::json_tag.key);
      out += ':';
      append_quoted(out, T::json_tag.word);
      first = false;
    }
    for_each_field<T>([&]<class Field>(Field) {
      const auto& field = value.*Field::pointer;
      if constexpr (omits_empty<T>(Field::name)) {
        if (field.empty()) return;
      } else if constexpr (Optional<std::remove_cvref_t<decltype(field)>> && !keeps_null<T>(Field::name)) {
        if (!field) return;
      }
      key(key_of(Field::name));
      detail::write_to(out, field);
    });
    out += '}';
  } else if constexpr (requires { value.begin()->second; }) {
    out += '{';
    for (bool first = true; const auto& [name, item] : value) {
      if (!std::exchange(first, false)) out += ',';
      append_quoted(out, name);
      out += ':';
      detail::write_to(out, item);
    }
    out += '}';
  } else {
    out += '[';
    for (bool first = true; const auto& item : value) {
      if (!std::exchange(first, false)) out += ',';
      detail::write_to(out, item);
    }
    out += ']';
  }
}

}
}
