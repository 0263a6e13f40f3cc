// Reading a person's name as it is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/entity.h"

namespace quelmor::dict::names {

// Every text gives a name; `sure` says whether it reads like one. "Smith, John" is turned round. A single
// word is a first name, unless a title precedes it.
PersonName parse(std::string_view text);

// The entry's stored name, or else the one that its value reads as.
PersonName person_name(const Entity& entity);

// Has a first and a last name, and neither is an initial.
bool is_full(const PersonName& name);

// The first name, unless it is an initial.
std::optional<std::string_view> given(const PersonName& name);

// Some middle name is more than an initial.
bool middle_spelled(const PersonName& name);

// The words of one part of a name, and those of the first, middle and last name together.
std::vector<std::string_view> words(const std::optional<std::string>& part);
std::vector<std::string_view> words(const PersonName& name);

// "Gogh" of "van Gogh"; empty without a last name.
std::string_view last_word(const PersonName& name);

// In lower case, without commas and full stops around it.
std::string bare(std::string_view word);
bool is_title(std::string_view word);

// The words from the first that is no title on, with single blanks between them.
std::string without_titles(std::string_view text);

// The capital for a word that is one letter, with or without full stops.
std::optional<char32_t> initial(std::string_view word);

// The word's first letter as a capital.
std::optional<char32_t> first_letter(std::string_view word);

// The words of a text, "J.R.R." counting as three.
std::vector<std::string_view> split_initials(std::string_view text);

// The title written right before this offset, as it is written.
std::optional<std::string_view> title_before(std::string_view text, size_t offset);

// Whether a surname alone would follow: the text ends in "Dr " or "Mrs. ", say, but not in "Sir ".
bool ends_with_surname_title(std::string_view text);

}
