// A placeholder is how a dictionary entry leaves the computer. Its token is the prefix of the entry's type
// and the entry's number, "PERSON_1"; written in a text it stands between square brackets, perhaps with a
// form of a person's name after a full stop: "[PERSON_1]", "[PERSON_1.first]". Everything that makes,
// reads or finds placeholders does it here, and the page takes its pattern from here too.
#pragma once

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

// The source of `pattern()`, for the page; without its groups, for patterns that hold it.
std::string pattern_source(bool with_groups = true);

// A written placeholder. Group 1 is its token, group 2 its form when it has one.
const Regex& pattern();

}
