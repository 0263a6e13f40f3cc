// The dictionary's records: each entry is one real value and the placeholder that stands for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/traits.h"
#include "base/words.h"

namespace quelmor {

enum class EntityType : uint8_t {
  Person,
  Org,
  Location,
  Address,
  Date,
  Email,
  Phone,
  Id,
  Iban,
  Card,
  Url,
  Custom,
  Misc
};
constexpr auto words_of(EntityType) {
  return std::array{"PERSON", "ORG",  "LOCATION", "ADDRESS", "DATE",   "EMAIL", "PHONE",
                    "ID",     "IBAN", "CARD",     "URL",     "CUSTOM", "MISC"};
}

// The word that opens the category's placeholders.
constexpr std::string_view token_prefix(EntityType type) {
  return type == EntityType::Address ? "ADDR" : to_word(type);
}

// How readily the detection service guesses.
enum class Sensitivity : uint8_t { Low, Standard, High };
constexpr auto words_of(Sensitivity) {
  return std::array{"low", "standard", "high"};
}

struct PersonName {
  std::optional<std::string> title;
  std::optional<std::string> first;
  std::optional<std::string> middle;
  std::optional<std::string> last;
  std::optional<std::string> suffix;
  bool sure = false;  // known to be a person's name, written first name first

  static constexpr std::array json_defaulted{"sure"};
  bool operator==(const PersonName&) const = default;
};
BOOST_DESCRIBE_STRUCT(PersonName, (), (title, first, middle, last, suffix, sure))

struct Entity {
  std::string id;
  std::string workspace_id;
  EntityType type = EntityType::Misc;
  uint32_t n = 0;     // its number within workspace and category
  std::string token;  // "PERSON_1"; a text holds it in square brackets
  std::string canonical_value;
  std::string created_at;
  std::optional<std::string> retired_at;
  std::optional<std::string> description;
  std::optional<PersonName> name;
  std::optional<std::string> merged_into;  // the id of another entry
  bool kept_apart = false;                 // never to be merged
};
BOOST_DESCRIBE_STRUCT(Entity, (),
                      (id, workspace_id, type, n, token, canonical_value, created_at, retired_at, description,
                       name, merged_into, kept_apart))

enum class AliasSource { Detected, User, Auto, Defined };
constexpr auto words_of(AliasSource) {
  return std::array{"detected", "user", "auto", "defined"};
}

// One written form that resolves to an entry.
struct Alias {
  std::string entity_id;
  std::string workspace_id;
  std::string value;
  std::string value_key;
  AliasSource source = AliasSource::Detected;
  bool confirmed = false;
};
BOOST_DESCRIBE_STRUCT(Alias, (), (entity_id, workspace_id, value, value_key, source, confirmed))

// One substitution; the offsets are bytes of the text as written.
struct Replacement {
  size_t start = 0;
  size_t end = 0;
  std::string token;
  std::string entity_id;

  bool operator==(const Replacement&) const = default;
};
BOOST_DESCRIBE_STRUCT(Replacement, (), (start, end, token, entity_id))

}
