// What generic readers and writers (JSON, database rows, commands) need to know about a type.
#pragma once

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include <optional>

namespace quelmor {

template <class T, template <class...> class Template>
inline constexpr bool is_instance_of = false;
template <template <class...> class Template, class... Arguments>
inline constexpr bool is_instance_of<Template<Arguments...>, Template> = true;

template <class T>
concept Optional = is_instance_of<T, std::optional>;

// A struct whose fields are listed with BOOST_DESCRIBE_STRUCT.
template <class T>
concept Record = boost::describe::has_describe_members<T>::value;

// Calls `visit` with a descriptor (.name, .pointer) of each field in order, those of listed bases first.
template <Record T>
constexpr void for_each_field(auto&& visit) {
  using namespace boost::describe;
  boost::mp11::mp_for_each<describe_members<T, mod_public | mod_inherited>>(visit);
}

}
