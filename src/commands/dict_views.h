// Dictionary entries as the page shows them.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "models/entity.h"

namespace quelmor::commands {

// In how many conversations and documents a placeholder is.
struct UsedIn {
  uint32_t chats = 0;
  uint32_t docs = 0;
};
BOOST_DESCRIBE_STRUCT(UsedIn, (), (chats, docs))

struct EntityView {
  std::string id;
  std::string workspace_id;
  EntityType type = EntityType::Misc;
  std::string token;
  std::string canonical_value;
  std::vector<std::string> aliases;
  std::vector<std::string> forms;  // further names it was met under, merged entries' among them
  std::optional<PersonName> name;
  std::map<std::string, std::string> variants;  // the name in each of its forms
  std::optional<std::string> merged_into;
  std::optional<UsedIn> used_in;
  std::string created_at;
  std::optional<std::string> retired_at;
  std::optional<std::string> description;
  std::optional<std::string> hint;  // what the model may be told of it

  static constexpr std::array json_omit_empty{"variants"};
};
BOOST_DESCRIBE_STRUCT(EntityView, (),
                      (id, workspace_id, type, token, canonical_value, aliases, forms, name, variants,
                       merged_into, used_in, created_at, retired_at, description, hint))

// Throws "dict.not_found".
EntityView one_view(db::Connection& conn, db::Id workspace_id, db::Id entity_id);

// Hands over the view of every entry, oldest first, without the erased entries, each as soon as it is built.
void for_each_view(db::Connection& conn, db::Id workspace_id, bool with_usage,
                   const std::function<void(const EntityView&)>& take);

}
