// Enumerations that are stored or sent as words. List the words once, in the enumerators' order:
//
//   enum class Role { User, Assistant };
//   constexpr auto words_of(Role) { return std::array{"user", "assistant"}; }
//
// JSON records and database rows then take the type as it is.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quelmor {

template <class Enum>
concept Worded = std::is_enum_v<Enum> && requires(Enum value) {
  words_of(value);
};

template <Worded Enum>
constexpr std::string_view to_word(Enum value) {
  return words_of(value)[static_cast<size_t>(value)];
}

// The word must match exactly.
template <Worded Enum>
constexpr std::optional<Enum> from_word(std::string_view word) {
  for (size_t i = 0; std::string_view candidate : words_of(Enum{})) {
    if (candidate == word) return static_cast<Enum>(i);
    ++i;
  }
  return std::nullopt;
}

}
