/*
 * Ties written values to dictionary entries through a key computed from the value. A tracked value
 * is looked up by its key first, and only when nothing holds that key does it get a new entry,
 * with the next number for its type and a first alias. Further forms are stored as aliases under
 * their own keys, so that later lookups lead to the same entry. Retired entries skip the lookup
 * and get no alias.
 */
#include "dict/assign.h"

#include "base/ids.h"
#include "base/text.h"
#include "db/entity.h"
#include "dict/names/names.h"
#include "dict/patterns/validators.h"
#include "lexicon/keys.h"
#include "models/placeholder.h"

namespace quelmor::dict::assign {
namespace {

// Does not check the key: the callers see to it that it is neither empty nor taken. Only an alias
// that comes from the user starts out confirmed.
void store_alias(db::Connection& conn, const Entity& entity, std::string_view value, AliasSource source) {
  db::entity::insert_alias(conn, {.entity_id = entity.id,
                                  .workspace_id = entity.workspace_id,
                                  .value = std::string(text::trim(value)),
                                  .value_key = lexicon::value_key(value),
                                  .source = source,
                                  .confirmed = source == AliasSource::User});
}

void link_without_legal_form(db::Connection& conn, const Entity& entity, std::string_view value) {
  // When two companies shorten to the same name, the first keeps the short alias, because
  // `link_alias` refuses a key that already resolves.
  if (entity.type != EntityType::Org) return;
  if (const auto shorter = patterns::without_legal_form(value)) link_alias(conn, entity, *shorter);
}

Entity next_entry(db::Connection& conn, std::string_view workspace_id, EntityType type,
                  std::string_view value) {
  // The number becomes part of the token. Nothing is inserted here, so the caller has to store the
  // entry.
  const uint32_t n = db::entity::next_number(conn, workspace_id, type);
  return {.id = ids::new_id(),
          .workspace_id = std::string(workspace_id),
          .type = type,
          .n = n,
          .token = placeholder::token(type, n),
          .canonical_value = std::string(text::trim(value)),
          .created_at = ids::now()};
}

Entity create(db::Connection& conn, std::string_view workspace_id, EntityType type, std::string_view value) {
  Entity entity = next_entry(conn, workspace_id, type, value);
  if (type == EntityType::Person) entity.name = names::parse(value);
  // The entry goes in before its alias, which refers to it by id.
  db::entity::insert(conn, entity);
  store_alias(conn, entity, value, AliasSource::Detected);
  return entity;
}

}

Assigned assign_tracked(db::Connection& conn, std::string_view workspace_id, EntityType type,
                        std::string_view value) {
  const std::string key = lexicon::value_key(value);
  if (key.empty()) throw AppError("dict.empty_value", "An empty value cannot be added to the dictionary.");
  return conn.transaction([&] {
    auto known = db::entity::find_by_value_key(conn, workspace_id, key);
    // Braced initialisers run from left to right, so `known` is moved from before `!known` is
    // read. That is sound: moving the value out leaves the optional engaged, so `created` is true
    // only for a new entry.
    Assigned assigned{known ? std::move(*known) : create(conn, workspace_id, type, value), !known};
    // Runs for a known entry too, since this spelling may shorten to a form that is not linked
    // yet.
    link_without_legal_form(conn, assigned.entity, value);
    return assigned;
  });
}

Entity assign_retired(db::Connection& conn, std::string_view workspace_id, EntityType type,
                      std::string_view value) {
  // No lookup comes first, so the same scrap assigned twice gets two entries with different ids.
  Entity entity = next_entry(conn, workspace_id, type, value);
  entity.retired_at = entity.created_at;
  db::entity::insert(conn, entity);
  return entity;
}

bool link_alias(db::Connection& conn, const Entity& entity, std::string_view value) {
  const std::string key = lexicon::value_key(value);
  // Also false when the key already leads to this same entry, so false does not mean that another
  // one holds it.
  if (key.empty() || db::entity::find_by_value_key(conn, entity.workspace_id, key)) return false;
  store_alias(conn, entity, value, AliasSource::Auto);
  return true;
}

bool link_defined_alias(db::Connection& conn, const Entity& entity, std::string_view value) {
  const std::string key = lexicon::value_key(value);
  if (key.empty()) return false;
  // A key held by another entry is left alone; one held by this entry gives whatever marking the
  // alias reports.
  if (const auto holder = db::entity::find_by_value_key(conn, entity.workspace_id, key)) {
    return holder->id == entity.id &&
           db::entity::mark_alias_defined(conn, entity.workspace_id, entity.id, key);
  }
  store_alias(conn, entity, value, AliasSource::Defined);
  return true;
}

void add_alias(db::Connection& conn, std::string_view workspace_id, std::string_view entity_id,
               std::string_view value, AliasSource source) {
  store_alias(conn, db::entity::require(conn, workspace_id, entity_id), value, source);
}

Entity link_name(db::Connection& conn, std::string_view workspace_id, std::string_view value, EntityType type,
                 const std::optional<std::string>& entity_id) {
  const std::string key = lexicon::value_key(value);
  if (key.empty()) throw AppError("dict.empty_value", "A name is needed.");

  // A name that is already tied to the chosen entry, or to any entry when none was chosen, returns
  // its holder unchanged: `type` is ignored and the holder is not set apart.
  if (auto holder = db::entity::find_by_value_key(conn, workspace_id, key)) {
    if (entity_id && *entity_id != holder->id) {
      throw AppError("dict.taken",
                     "That name already stands for another entry. Change it in the Dictionary.");
    }
    return std::move(*holder);
  }
  if (entity_id) {
    add_alias(conn, workspace_id, *entity_id, value, AliasSource::User);
    return db::entity::require(conn, workspace_id, *entity_id);
  }
  return conn.transaction([&] {
    // `assign_tracked` opens a transaction of its own inside this one, so that creating the entry
    // and setting it apart succeed or fail together. The entry is read again because the flag is
    // set after it was returned.
    const std::string id = assign_tracked(conn, workspace_id, type, value).entity.id;
    db::entity::set_kept_apart(conn, workspace_id, id);
    return db::entity::require(conn, workspace_id, id);
  });
}

void retire(db::Connection& conn, std::string_view workspace_id, std::string_view entity_id) {
  db::entity::retire(conn, workspace_id, entity_id, ids::now());
}

}
