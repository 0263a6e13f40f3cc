#include "commands/dict_views.h"

#include <set>

#include "base/lists.h"
#include "db/entity.h"
#include "db/entity_usage.h"
#include "dict/hints.h"
#include "dict/names/forms.h"
#include "dict/names/names.h"
#include "lexicon/keys.h"

namespace quelmor::commands {
namespace {

using Texts = std::vector<std::string>;

// By entry id: the values of the entries merged into it, then its written forms.
std::map<std::string, Texts> other_names(db::Connection& conn, db::Id workspace_id,
                                         const std::vector<Entity>& entities) {
  std::map<std::string, Texts> names;
  for (const Entity& entity : entities) {
    if (entity.merged_into && !entity.canonical_value.empty()) {
      names[*entity.merged_into].push_back(entity.canonical_value);
    }
  }
  for (auto& [entity_id, form] : db::entity::forms(conn, workspace_id))
    names[entity_id].push_back(std::move(form));
  return names;
}

Texts not_shown_yet(const Texts& names, const EntityView& view) {
  if (names.empty()) return {};
  std::set keys{dict::value_key(view.canonical_value)};
  for (const std::string& alias : view.aliases) keys.insert(dict::value_key(alias));
  Texts kept;
  for (const std::string& name : names) {
    if (keys.insert(dict::value_key(name)).second) kept.push_back(name);
  }
  return kept;
}

EntityView view(db::Connection& conn, const Entity& entity, Texts aliases, const Texts& other_names,
                std::optional<db::entity::Usage> usage) {
  EntityView view{.id = entity.id,
                  .workspace_id = entity.workspace_id,
                  .type = entity.type,
                  .token = entity.token,
                  .canonical_value = entity.canonical_value,
                  .aliases = std::move(aliases),
                  .merged_into = entity.merged_into,
                  .created_at = entity.created_at,
                  .retired_at = entity.retired_at,
                  .description = entity.description,
                  .hint = dict::hints::for_entity(conn, entity)};
  view.forms = not_shown_yet(other_names, view);
  if (usage) view.used_in = {usage->conversations, usage->documents};
  if (entity.type == EntityType::Person && (entity.name || !entity.canonical_value.empty())) {
    view.name = dict::names::person_name(entity);
    for (auto& [form, text] : dict::names::variants(*view.name, entity.canonical_value)) {
      view.variants.emplace(to_word(form), std::move(text));
    }
  }
  return view;
}

}

EntityView one_view(db::Connection& conn, db::Id workspace_id, db::Id entity_id) {
  const Entity entity = db::entity::require(conn, workspace_id, entity_id);
  auto names = other_names(conn, workspace_id, db::entity::list(conn, workspace_id));
  return view(conn, entity, lists::map(db::entity::aliases(conn, workspace_id, entity_id), &Alias::value),
              names[entity.id], db::entity::usage(conn, workspace_id, entity.token));
}

std::vector<EntityView> all_views(db::Connection& conn, db::Id workspace_id, bool with_usage) {
  const auto entities = db::entity::list(conn, workspace_id);
  auto names = other_names(conn, workspace_id, entities);
  auto aliases = db::entity::aliases_by_entity(conn, workspace_id);
  auto usage = with_usage ? db::entity::usage_all(conn, workspace_id) : db::entity::UsageMap();

  std::vector<EntityView> views;
  for (const Entity& entity : entities) {
    if (entity.canonical_value.empty()) continue;
    views.push_back(view(conn, entity, std::move(aliases[entity.id]), names[entity.id],
                         with_usage ? std::optional(usage[entity.token]) : std::nullopt));
  }
  return views;
}

}
