// The ways of writing one name. A placeholder carries the form that its text used, "[PERSON_1.last]", so
// that the answer comes back written the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/entity.h"

namespace quelmor::dict::names {

enum class NameForm {
  Full,          // the entry's value itself
  FirstMiLast,   // John Q. Smith
  FirstLast,     // John Smith, of someone with a middle name
  First,         // John
  Last,          // van Gogh
  LastShort,     // Gogh
  FirstInitial,  // John S.
  InitialLast,   // J. Smith
  InitialsLast,  // J.Q. Smith
  LastFirst,     // Smith, John
  LastFirstMi,   // Smith, John Q.
  LastInitial,   // Smith, J.
};
constexpr auto words_of(NameForm) {
  return std::array{"full",          "first_mi_last", "first_last",    "first",
                    "last",          "last_short",    "first_initial", "initial_last",
                    "initials_last", "last_first",    "last_first_mi", "last_initial"};
}

// Absent when the name lacks a part that the form needs. A name that is not sure has no forms.
std::optional<std::string> render(const PersonName& name, NameForm form);

// The form in which `written` gives the name; Full when none fits or it would only repeat the entry's value.
NameForm form_of(const PersonName& name, std::string_view written, std::string_view canonical_value);

struct Variant {
  NameForm form;
  std::string text;
};

// Every form that differs from the entry's value and from the forms before it.
std::vector<Variant> variants(const PersonName& name, std::string_view canonical_value);

// "PERSON_1.first"; the plain token for Full.
std::string form_token(std::string_view token, NameForm form);

}
