// Whether a match really is what its pattern suggests, and what can be read from a date or a company name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quelmor::dict::patterns {

// By its length and check digits; white space and letter case do not matter.
bool is_valid_iban(std::string_view iban);

// 13 to 19 digits that pass the Luhn check and do not continue a telephone number or another number.
// `number` is a view into the text.
bool is_valid_card(std::string_view text, std::string_view number);

bool is_valid_phone(std::string_view number);
bool is_uk_phone_length(std::string_view number);
bool is_valid_ssn(std::string_view number);

// At least five digits, and not the number of a public standard or advisory.
bool is_private_reference(std::string_view reference);

// Ends in a long random string, or is a private reference.
bool is_system_id(std::string_view id);

// Names at least a day and a month.
bool has_full_date(std::string_view text);

struct MonthAndYear {
  std::optional<std::string_view> month;  // "March"; absent for "03/04/2021", which may be either
  std::optional<uint32_t> year;
};
MonthAndYear month_and_year(std::string_view text);

// The legal form that a name ends in, without a final full stop.
std::optional<std::string_view> legal_form(std::string_view name);

// The name before its legal form, unless that is a single word: one word is too common to stand for it.
std::optional<std::string_view> without_legal_form(std::string_view name);

}
