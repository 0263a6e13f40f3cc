// A placeholder is how a dictionary entry leaves the computer. Its token is the prefix of the entry's type
// and the entry's number, "PERSON_1"; written in a text it stands between square brackets, perhaps with a
// form of a person's name after a full stop: "[PERSON_1]", "[PERSON_1.first]". Everything that makes,
// reads or finds placeholders does it here, and the page takes its pattern from here too.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/regex.h"
#include "models/entity.h"

namespace quelmor::placeholder {

// The parts of the pattern, which the detection patterns build on. Each is also a JavaScript pattern.
inline constexpr std::string_view kTokenPattern = "[A-Z]+_[0-9]+";
inline constexpr std::string_view kFormPattern = "[a-z_]+";  // after the full stop

// "PERSON_1" for the first person of a workspace.
std::string token(EntityType type, uint32_t number);

// What stands between the brackets: "PERSON_1" or, with a form, "PERSON_1.first".
std::string inner(std::string_view token, std::string_view form = "");

// "[PERSON_1]", or with a form "[PERSON_1.first]".
std::string written(std::string_view token, std::string_view form = "");

struct Parts {
  std::string_view token;
  std::string_view form;  // empty when there is none
};

// The parts of what stands between the brackets, when it has the shape of a placeholder.
std::optional<Parts> parse(std::string_view inner);

// What stands before the form, whatever the shape: "PERSON_1" of "PERSON_1.first", all of "PERSON_1".
std::string_view token_of(std::string_view inner);

// Whether the character may stand between the brackets of something that is read as a placeholder once
// it is closed: ASCII letters and digits, the underscore and the full stop.
bool may_stand_inside(char c);

// How each written placeholder of the token begins, without a form and with one: "[PERSON_1]" and
// "[PERSON_1.".
std::array<std::string, 2> beginnings(std::string_view token);

// The source of `pattern()`, for the page; without its groups, for patterns that hold it.
std::string pattern_source(bool with_groups = true);

// A written placeholder. Group 1 is its token, group 2 its form when it has one.
const Regex& pattern();

// Whatever begins like a written placeholder, its token in letters of either case: "[person_1]",
// "[PERSON_1.", "[PERSON_1.First]". Group 1 is the token as written. For what must not be lost while a
// trace of a placeholder is left.
const Regex& loose_pattern();

}
