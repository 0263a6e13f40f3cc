/*
 * Reconciles the names of people in the database, with each operation's writes in one transaction.
 * prepare refreshes keys and missing names in every workspace and then calls join, which points
 * partial names at full ones. learn and seen_as enrich a single entry from a newly written name,
 * and split takes a name away again and marks its entry as kept apart. Spellings are matched by
 * lexicon::value_key, so stored forms must be keyed with that same function.
 */
#include "dict/people.h"

#include "base/lists.h"
#include "base/text.h"
#include "db/entity.h"
#include "db/workspace.h"
#include "dict/assign.h"
#include "dict/names/agreement.h"
#include "dict/names/names.h"
#include "dict/tokenize/snapshot.h"
#include "lexicon/keys.h"

namespace quelmor::dict::people {
namespace {

// "Dr Smith", for the entry "Smith" that was met with that title.
std::string with_title(const Entity& entity) {
  // A value that already opens with a title is returned as it is, so that no second title is put
  // before it.
  const auto title = names::person_name(entity).title;
  const auto words = text::words(entity.canonical_value);
  if (!title || (!words.empty() && names::is_title(words[0]))) return entity.canonical_value;
  return text::concat(*title, ' ', entity.canonical_value);
}

// True when the name adds a middle name, or spells out one that was known only in short: "John
// Paul Smith" against "John P. Smith". A name without a middle part is not fuller.
bool is_fuller(const PersonName& name, const PersonName& known) {
  return name.middle && (!known.middle || (names::middle_spelled(name) && !names::middle_spelled(known)));
}

bool is_known_as(db::Connection& conn, const Entity& entity, std::string_view written) {
  // Compares with and without titles, so "Dr Smith" counts as known once "Smith" is.
  const std::array keys{lexicon::value_key(written), lexicon::value_key(names::without_titles(written))};
  if (lists::contains(keys, lexicon::value_key(entity.canonical_value))) return true;
  return std::ranges::any_of(db::entity::aliases(conn, entity.workspace_id, entity.id),
                             [&](const Alias& alias) { return lists::contains(keys, alias.value_key); });
}

std::optional<Entity> merged_entry_named(db::Connection& conn, const Entity& entity, const std::string& key) {
  for (const std::string& id : db::entity::joined_to(conn, entity.workspace_id, entity.id)) {
    Entity merged = db::entity::require(conn, entity.workspace_id, id);
    // The titled spelling is tried as well, because that is the form join gave to the full entry.
    if (lexicon::value_key(merged.canonical_value) == key || lexicon::value_key(with_title(merged)) == key)
      return merged;
  }
  return std::nullopt;
}

void store_missing_names(db::Connection& conn, std::string_view workspace_id) {
  for (const Entity& entity : db::entity::unnamed_people(conn, workspace_id)) {
    db::entity::set_name(conn, workspace_id, entity.id, names::parse(entity.canonical_value));
  }
}

}

uint32_t join(db::Connection& conn, std::string_view workspace_id) {
  return conn.transaction([&] {
    const auto merges = tokenize::Snapshot::current(conn, workspace_id).take_merges();
    for (const auto& [partial, full] : merges) {
      db::entity::set_merged_into(conn, workspace_id, partial->id, full->id);
      // The full entry takes over the partial one's spelling, so that the name is still found
      // under it.
      db::entity::add_form(conn, workspace_id, full->id, with_title(*partial), lexicon::value_key);
    }
    return static_cast<uint32_t>(merges.size());
  });
}

std::optional<Entity> learn(db::Connection& conn, const Entity& entity, std::string_view written) {
  if (entity.type != EntityType::Person) return std::nullopt;
  const PersonName known = names::person_name(entity);
  PersonName name = names::parse(written);
  // Both parses must be sure and must agree, since the new spelling replaces the person's value.
  if (!is_fuller(name, known) || !names::is_full(name) || !name.sure || !known.sure ||
      !names::consistent(name, known)) {
    return std::nullopt;
  }
  // set_name stores the whole parsed name, so a title known before has to be carried over when the
  // new spelling has none.
  if (!name.title) name.title = known.title;
  return conn.transaction([&] {
    db::entity::set_canonical_value(conn, entity.workspace_id, entity.id, written);
    assign::link_alias(conn, entity, written);
    db::entity::set_name(conn, entity.workspace_id, entity.id, name);
    // Read again, because the entity passed in still holds the old value.
    return db::entity::get(conn, entity.workspace_id, entity.id);
  });
}

void seen_as(db::Connection& conn, const Entity& entity, std::string_view written,
             std::optional<std::string_view> title) {
  if (entity.type != EntityType::Person) return;
  conn.transaction([&] {
    if (!is_known_as(conn, entity, written))
      db::entity::add_form(conn, entity.workspace_id, entity.id, written, lexicon::value_key);
    PersonName name = names::person_name(entity);
    // A title is added only to a sure name that has none; one already recorded is not replaced.
    if (!title || !name.sure || name.title) return;
    name.title = *title;
    db::entity::set_name(conn, entity.workspace_id, entity.id, name);
  });
}

Entity split(db::Connection& conn, std::string_view workspace_id, std::string_view entity_id,
             std::string_view value) {
  const Entity entity = db::entity::require(conn, workspace_id, entity_id);
  const std::string key = lexicon::value_key(value);
  if (key.empty() || key == lexicon::value_key(entity.canonical_value)) {
    throw AppError("dict.own_value", "That is the entry's own name, so it cannot be split from it.");
  }
  return conn.transaction([&] {
    const bool was_form = db::entity::remove_form(conn, workspace_id, entity_id, key);
    // An entry that was merged earlier is used again in preference to assigning a new one.
    auto own = merged_entry_named(conn, entity, key);
    if (!own) {
      // remove_alias comes first in the condition so that it runs even when a form was removed:
      // the name may be stored as both. The error is thrown only if it was neither, and leaves the
      // transaction without a result.
      if (!db::entity::remove_alias(conn, workspace_id, entity_id, key) && !was_form) {
        throw AppError("dict.not_a_form", "That is not one of this entry's names.");
      }
      own = assign::assign_tracked(conn, workspace_id, entity.type, value).entity;
    }
    // Without this mark, the next join could merge the name straight back.
    db::entity::set_kept_apart(conn, workspace_id, own->id);
    return db::entity::require(conn, workspace_id, own->id);
  });
}

void prepare(db::Connection& conn) {
  conn.transaction([&] {
    for (const Workspace& workspace : db::workspace::list(conn)) {
      // Keys and names are brought up to date before join, which depends on them to match people.
      // Its own transaction runs inside this one.
      db::entity::rekey(conn, workspace.id, lexicon::value_key);
      store_missing_names(conn, workspace.id);
      join(conn, workspace.id);
    }
  });
}

}
