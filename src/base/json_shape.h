// The shape of a type's JSON, as the codecs of json.h write and read it, for describing the commands
// to a typed client:
//
//   const json::Shape& shape = json::shape_of<Workspace>();
//   shape.name;                // "Workspace"
//   shape.record->members();   // {"id", string, ...}, {"archived_at", string, written only when set}, ...
//
// A shape follows the same list of fields and the same exceptions (json_tag, json_omit_empty,
// json_keep_null, json_defaulted) as the codec, so the two cannot disagree. Every type has one shape,
// at a fixed address, and a record's members are listed only when asked for, so a record may hold itself.
// A codec of its own names, as `Shaped`, a type whose JSON looks the same.
#pragma once

#include <boost/core/demangle.hpp>

#include <typeinfo>

#include "base/json.h"

namespace quelmor::json {

struct Shape;
using ShapeOf = const Shape& (*)();

struct Member {
  std::string_view key;
  ShapeOf shape;  // of the field; an optional field's shape is that of what it holds
  bool optional = false;
  // When written, the key is left out if the field is an absent optional or empty.
  bool may_be_left_out = false;
  // When read, the key may be missing (the field keeps its initialiser, or stays absent).
  bool may_be_missing = false;
  // An optional written as null when absent, instead of being left out.
  bool null_when_absent = false;
};

struct RecordShape {
  std::optional<Tag> tag;
  std::vector<Member> (*members)();
};

struct Shape {
  // Secrets are strings; Any is a Value, which may hold anything.
  enum class Kind { Boolean, Integer, Real, String, Words, Any, Optional, List, Map, Record, Variant };

  Kind kind;
  std::string_view name;                // of Words and Record: the C++ name, without its namespaces
  std::vector<std::string_view> words;  // of Words, in the enumerators' order
  ShapeOf item = nullptr;               // of Optional, List and Map: what each holds
  std::optional<RecordShape> record;    // of Record
  std::vector<ShapeOf> alternatives;    // of Variant: records told apart by their tags
};

template <class T>
const Shape& shape_of();

namespace detail {

constexpr std::string_view unqualified(std::string_view name) {
  const size_t colons = name.rfind("::");
  return colons == std::string_view::npos ? name : name.substr(colons + 2);
}

template <class T>
inline constexpr bool is_list = is_instance_of<T, std::vector>;
template <class T>
inline constexpr bool is_array = false;
template <class T, size_t Size>
inline constexpr bool is_array<std::array<T, Size>> = true;
template <class T>
inline constexpr bool is_map = false;
template <class T, class Order>
inline constexpr bool is_map<std::map<std::string, T, Order>> = true;

template <Record T>
std::vector<Member> members_of() {
  std::vector<Member> members;
  for_each_field<T>([&]<class Field>(Field) {
    using Type = std::remove_cvref_t<decltype(std::declval<T>().*Field::pointer)>;
    Member member{.key = key_of(Field::name)};
    if constexpr (Optional<Type>) {
      member.shape = &shape_of<typename Type::value_type>;
      member.optional = true;
    } else {
      member.shape = &shape_of<Type>;
    }
    member.null_when_absent = member.optional && keeps_null<T>(Field::name);
    member.may_be_left_out = omits_empty<T>(Field::name) || (member.optional && !member.null_when_absent);
    member.may_be_missing = member.optional || has_default<T>(Field::name) || omits_empty<T>(Field::name);
    members.push_back(member);
  });
  return members;
}

template <class T>
std::string_view name_of() {
  static const std::string name(unqualified(boost::core::demangle(typeid(T).name())));
  return name;
}

template <class T>
Shape make_shape() {
  using Kind = Shape::Kind;
  if constexpr (requires { typename Codec<T>::Shaped; }) {
    return make_shape<typename Codec<T>::Shaped>();
  } else if constexpr (std::same_as<T, bool>) {
    return {Kind::Boolean};
  } else if constexpr (std::integral<T>) {
    return {Kind::Integer};
  } else if constexpr (std::floating_point<T>) {
    return {Kind::Real};
  } else if constexpr (std::same_as<T, std::string> || std::same_as<T, std::string_view> ||
                       std::same_as<T, SecretString>) {
    return {Kind::String};
  } else if constexpr (Worded<T>) {
    const auto words = words_of(T{});
    return {Kind::Words, name_of<T>(), std::vector<std::string_view>(words.begin(), words.end())};
  } else if constexpr (std::same_as<T, Value>) {
    return {Kind::Any};
  } else if constexpr (Optional<T>) {
    return {Kind::Optional, {}, {}, &shape_of<typename T::value_type>};
  } else if constexpr (is_list<T> || is_array<T>) {
    return {Kind::List, {}, {}, &shape_of<typename T::value_type>};
  } else if constexpr (is_map<T>) {
    return {Kind::Map, {}, {}, &shape_of<typename T::mapped_type>};
  } else if constexpr (is_instance_of<T, std::variant>) {
    return [&]<class... Records>(std::type_identity<std::variant<Records...>>) {
      return Shape{Kind::Variant, {}, {}, nullptr, std::nullopt, {&shape_of<Records>...}};
    }(std::type_identity<T>{});
  } else if constexpr (Record<T>) {
    std::optional<Tag> tag;
    if constexpr (requires { T::json_tag; }) tag = T::json_tag;
    return {Kind::Record, name_of<T>(), {}, nullptr, RecordShape{tag, &members_of<T>}};
  } else {
    static_assert(sizeof(T) == 0, "this type has no JSON shape");
  }
}

}

template <class T>
const Shape& shape_of() {
  static const Shape shape = detail::make_shape<T>();
  return shape;
}

}
