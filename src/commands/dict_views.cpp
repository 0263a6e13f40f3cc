/*
 * Builds the views of dictionary entries that the page shows, either one by id or each in turn for
 * a whole workspace. Both ways read names, aliases, usage and hints first and then hand them to
 * the same builder, which drops repeated forms and works out the variants of a person's name.
 * Texts are moved along rather than copied, so what is read from an entry must be read before it
 * is given away.
 */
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
    // Follows one step only: with A merged into B and B into C, A's value goes to B, and C gets
    // B's.
    if (entity.merged_into && !entity.canonical_value.empty()) {
      names[*entity.merged_into].push_back(entity.canonical_value);
    }
  }
  for (auto& [entity_id, form] : db::entity::forms(conn, workspace_id))
    names[entity_id].push_back(std::move(form));
  return names;
}

// Compares by key, but keeps the spelling as it came. If the value and aliases have keys a and b,
// and the names have b, c and c, only the first c is kept.
Texts not_shown_yet(const Texts& names, const EntityView& view) {
  if (names.empty()) return {};
  std::set keys{lexicon::value_key(view.canonical_value)};
  for (const std::string& alias : view.aliases) keys.insert(lexicon::value_key(alias));
  Texts kept;
  for (const std::string& name : names) {
    if (keys.insert(lexicon::value_key(name)).second) kept.push_back(name);
  }
  return kept;
}

// Built from what the caller has read; the entry's own texts move into the view.
EntityView view(Entity entity, Texts aliases, const Texts& other_names,
                std::optional<db::entity::Usage> usage, std::optional<std::string> hint) {
  EntityView view{.id = std::move(entity.id),
                  .workspace_id = std::move(entity.workspace_id),
                  .type = entity.type,
                  .token = std::move(entity.token),
                  .canonical_value = std::move(entity.canonical_value),
                  .aliases = std::move(aliases),
                  .merged_into = std::move(entity.merged_into),
                  .created_at = std::move(entity.created_at),
                  .retired_at = std::move(entity.retired_at),
                  .description = std::move(entity.description),
                  .hint = std::move(hint)};
  // Needs the value and aliases already in the view. The entry's own value has been moved out by
  // now, so from here on it is read from the view.
  view.forms = not_shown_yet(other_names, view);
  // Without usage the field keeps its default.
  if (usage) view.used_in = {usage->conversations, usage->documents};
  if (entity.type == EntityType::Person && (entity.name || !view.canonical_value.empty())) {
    // Stored name parts win over parsing. Parsed ones serve this view and are not saved here.
    view.name = entity.name ? std::move(entity.name) : dict::names::parse(view.canonical_value);
    for (auto& [form, text] : dict::names::variants(*view.name, view.canonical_value)) {
      view.variants.emplace(to_word(form), std::move(text));
    }
  }
  return view;
}

// What is grouped under an entry's id, taken out of the grouping; none when nothing is.
template <class Map>
typename Map::mapped_type take(Map& grouped, const std::string& id) {
  // The key stays behind with an emptied value, so an id can be taken from a grouping only once.
  const auto found = grouped.find(id);
  return found == grouped.end() ? typename Map::mapped_type() : std::move(found->second);
}

}

EntityView one_view(db::Connection& conn, db::Id workspace_id, db::Id entity_id) {
  Entity entity = db::entity::require(conn, workspace_id, entity_id);
  // The whole workspace is listed even for one entry, because the entries merged into it can only
  // be found by looking at the others.
  auto names = other_names(conn, workspace_id, db::entity::list(conn, workspace_id));
  auto aliases = lists::map(db::entity::aliases(conn, workspace_id, entity_id), &Alias::value);
  auto usage = db::entity::usage(conn, workspace_id, entity.token);
  auto hint = dict::hints::for_entity(conn, entity);
  const Texts forms = take(names, entity.id);
  return view(std::move(entity), std::move(aliases), forms, usage, std::move(hint));
}

void for_each_view(db::Connection& conn, db::Id workspace_id, bool with_usage,
                   const std::function<void(const EntityView&)>& take_view) {
  auto entities = db::entity::list(conn, workspace_id);
  // Must be complete before the loop, which skips some entries and moves the rest away.
  auto names = other_names(conn, workspace_id, entities);
  auto aliases = db::entity::aliases_by_entity(conn, workspace_id);
  const auto usage = with_usage ? db::entity::usage_all(conn, workspace_id) : db::entity::UsageMap();

  for (Entity& entity : entities) {
    // Entries without a value get no view.
    if (entity.canonical_value.empty()) continue;
    std::optional<db::entity::Usage> used;
    if (with_usage) {
      const auto found = usage.find(entity.token);
      // An entry missing from the map gets a default usage, which differs from none, the sign that
      // usage was not asked for.
      used = found == usage.end() ? db::entity::Usage() : found->second;
    }
    auto hint = dict::hints::for_entity(conn, entity);
    auto own_aliases = take(aliases, entity.id);
    // A statement of its own, since arguments are evaluated in no fixed order and the id could be
    // moved away first.
    const Texts forms = take(names, entity.id);
    // The view lives only for this call, so the receiver has to copy whatever it keeps.
    take_view(view(std::move(entity), std::move(own_aliases), forms, used, std::move(hint)));
  }
}

}
