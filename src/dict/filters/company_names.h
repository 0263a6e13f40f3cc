// Whether a name is a company's, and what it is abbreviated to.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelmor::dict::filters {

// Two or more of the letters A to Z and nothing else.
bool is_acronym(std::string_view text);

// At its end, or as any of its words.
bool has_legal_form(std::string_view name);

// "Consulting" for "CONSULTING": the usual spelling of a word that says what kind of business a name is.
std::optional<std::string_view> company_kind(std::string_view word);

// It has a legal form, or it is abbreviated to an acronym and is more than contract language.
bool surely_a_company(std::string_view full_name, std::string_view short_name);

// Whether an acronym that usually names no one, such as "CRM", is this company's short name here.
bool defined_for_a_company(std::string_view full_name, std::string_view short_name);

// The ways to read a name's initials: with or without words such as "of" and legal forms, a word in capitals
// whole or not, the humps of "PricewaterhouseCoopers" counted or not. A reading may come more than once.
std::vector<std::string> initials(std::string_view name);

}
