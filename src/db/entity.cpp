/*
 * Keeps a workspace's dictionary entries in SQLite: reads share one column list and one row
 * builder, and the setters share one UPDATE helper that tells whether the entry was there. A merge
 * is only a pointer, `merged_into`, from one row to another; a lookup by value follows it, while
 * lookups by id or token give the row itself. Retiring and erasing reach the entry and the rows
 * that point directly at it. They remove alias and form rows but leave the entity rows, because
 * the next number is taken from the highest one still stored.
 */
#include "db/entity.h"

#include "base/text.h"

namespace quelmor::db::entity {
namespace {

// Bounds the walk in `joined`, so that merges that form a circle end it instead of looping
// forever.
constexpr int kLongestMergeChain = 4;

// The columns stand in the order in which `build_entity` reads them, so change both together. The
// text ends inside the WHERE clause: callers append "AND ..." or "ORDER BY ...", and number their
// own parameters from ?2.
const std::string kSelect = R"(
    SELECT id, workspace_id, type, n, token, canonical_value, created_at, retired_at, description, name,
           merged_into, kept_apart
    FROM entity WHERE workspace_id = ?1 )";

// The ids of entry ?2 and of the entries merged directly into it.
const std::string kFamily = R"((
    SELECT id FROM entity WHERE workspace_id = ?1 AND id = ?2
    UNION ALL SELECT id FROM entity WHERE workspace_id = ?1 AND merged_into = ?2))";

// Reads by position. The name is stored as JSON text, so it is taken as text first and parsed only
// when the column is not null.
Entity build_entity(const Statement& row) {
  Entity e;
  std::optional<std::string_view> name;
  row.read(e.id, e.workspace_id, e.type, e.n, e.token, e.canonical_value, e.created_at, e.retired_at,
           e.description, name, e.merged_into, e.kept_apart);
  if (name) e.name = json::try_read<PersonName>(*name);
  return e;
}

// False when there is no such entry.
bool update(Connection& conn, Id workspace_id, Id id, std::string_view assignments, const auto&... values) {
  // ?1 and ?2 select the row, so the assignments number their values from ?3. SQLite also counts a
  // row whose new value equals the old one, so zero means that no row matched, not that nothing
  // changed.
  return conn.execute(text::concat("UPDATE entity SET ", assignments, " WHERE workspace_id = ?1 AND id = ?2"),
                      workspace_id, id, values...) > 0;
}

}

AppError not_found() {
  return {"dict.not_found", "That dictionary entry is not in this workspace."};
}

// With no rows MAX is null and the first number is 1; with 1, 2 and 5 stored the next is 6, as
// gaps are not filled. Nothing is reserved: two calls without an insert between them give the same
// number.
uint32_t next_number(Connection& conn, Id workspace_id, EntityType type) {
  return conn
      .query("SELECT COALESCE(MAX(n), 0) + 1 FROM entity WHERE workspace_id = ?1 AND type = ?2", workspace_id,
             type)
      .one<uint32_t>();
}

// Writes the entity row alone. `find_by_value_key` finds the entry only once an alias has been
// inserted for it.
void insert(Connection& conn, const Entity& e) {
  conn.execute(R"(INSERT INTO entity (id, workspace_id, type, n, token, canonical_value, created_at,
                                      retired_at, name, merged_into, kept_apart)
                  VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11))",
               e.id, e.workspace_id, e.type, e.n, e.token, e.canonical_value, e.created_at, e.retired_at,
               e.name, e.merged_into, e.kept_apart);
}

std::optional<Entity> get(Connection& conn, Id workspace_id, Id id) {
  return conn.query(kSelect + "AND id = ?2", workspace_id, id).first(build_entity);
}

Entity require(Connection& conn, Id workspace_id, Id id) {
  auto entity = get(conn, workspace_id, id);
  if (!entity) throw not_found();
  return std::move(*entity);
}

std::optional<Entity> find_by_token(Connection& conn, Id workspace_id, std::string_view token) {
  return conn.query(kSelect + "AND token = ?2", workspace_id, token).first(build_entity);
}

std::optional<Entity> find_by_value_key(Connection& conn, Id workspace_id, std::string_view key) {
  // When no alias has the key the subquery is null, and a comparison with null matches no row, so
  // the answer is none.
  const auto sql =
      kSelect + "AND id = (SELECT entity_id FROM entity_alias WHERE workspace_id = ?1 AND value_key = ?2)";
  auto entity = conn.query(sql, workspace_id, key).first(build_entity);
  if (!entity) return std::nullopt;
  return joined(conn, workspace_id, std::move(*entity));
}

std::vector<Entity> list(Connection& conn, Id workspace_id) {
  return conn.query(kSelect + "ORDER BY created_at, id", workspace_id).all(build_entity);
}

std::vector<Entity> unnamed_people(Connection& conn, Id workspace_id) {
  // The test for an empty value leaves out erased people, whose names were removed on purpose;
  // retired people who keep their value are still listed.
  const auto sql = kSelect + "AND type = 'PERSON' AND name IS NULL AND canonical_value != ''";
  return conn.query(sql, workspace_id).all(build_entity);
}

Entity joined(Connection& conn, Id workspace_id, Entity entity) {
  // With a merged into b and b into c, a gives c after two steps. In a chain from a to f the
  // fourth step reaches e and the walk stops there. If a target is not found, the last entry
  // reached is the answer.
  for (int step = 0; step < kLongestMergeChain && entity.merged_into; ++step) {
    auto target = get(conn, workspace_id, *entity.merged_into);
    if (!target) break;
    entity = std::move(*target);
  }
  return entity;
}

std::vector<std::string> joined_to(Connection& conn, Id workspace_id, Id id) {
  return conn.query("SELECT id FROM entity WHERE workspace_id = ?1 AND merged_into = ?2", workspace_id, id)
      .all<std::string>();
}

// An entry that is not there is passed over silently, unlike in the two setters below.
void set_name(Connection& conn, Id workspace_id, Id id, const std::optional<PersonName>& name) {
  update(conn, workspace_id, id, "name = ?3", name);
}

void set_description(Connection& conn, Id workspace_id, Id id, std::optional<std::string_view> description) {
  // A missing, empty or blank description all become '' here, which NULLIF stores as null.
  if (!update(conn, workspace_id, id, "description = NULLIF(?3, '')", text::trim(description.value_or("")))) {
    throw not_found();
  }
}

void set_canonical_value(Connection& conn, Id workspace_id, Id id, std::string_view value) {
  if (!update(conn, workspace_id, id, "canonical_value = ?3", text::trim(value))) throw not_found();
}

void set_kept_apart(Connection& conn, Id workspace_id, Id id) {
  // One statement sets both columns, so no reader sees the entry kept apart while still merged.
  update(conn, workspace_id, id, "kept_apart = 1, merged_into = NULL");
}

// Aliases and forms stay with the merged entry; a lookup by value finds that entry first and then
// follows the pointer.
void set_merged_into(Connection& conn, Id workspace_id, Id id, Id target_id) {
  update(conn, workspace_id, id, "merged_into = ?3", target_id);
}

void retire(Connection& conn, Id workspace_id, Id id, std::string_view at) {
  conn.transaction([&] {
    // Comes first because it shows whether the entry exists, and it overwrites an earlier time.
    // The COALESCE below then changes only merged entries that were not yet retired.
    if (!update(conn, workspace_id, id, "retired_at = ?3", at)) throw not_found();
    conn.execute("UPDATE entity SET retired_at = COALESCE(retired_at, ?3) WHERE id IN " + kFamily,
                 workspace_id, id, at);
    conn.execute("DELETE FROM entity_alias WHERE entity_id IN " + kFamily, workspace_id, id);
    conn.execute("DELETE FROM entity_form WHERE workspace_id = ?1 AND entity_id = ?2", workspace_id, id);
  });
}

void erase(Connection& conn, Id workspace_id, Id id, std::string_view at) {
  conn.transaction([&] {
    // The empty value, not null, marks an erased entry: `unnamed_people`, `erase_all` and
    // `in_legacy_messages` test for it. Type, number and token stay, and an earlier retirement
    // keeps its time. An unknown id is no error here.
    conn.execute(R"(UPDATE entity SET canonical_value = '', description = NULL, name = NULL,
                    retired_at = COALESCE(retired_at, ?3) WHERE id IN )" +
                     kFamily,
                 workspace_id, id, at);
    conn.execute("DELETE FROM entity_alias WHERE entity_id IN " + kFamily, workspace_id, id);
    conn.execute("DELETE FROM entity_form WHERE entity_id IN " + kFamily, workspace_id, id);
  });
}

size_t erase_all(Connection& conn, Id workspace_id, std::string_view at) {
  return conn.transaction([&] {
    conn.execute("DELETE FROM entity_alias WHERE workspace_id = ?1", workspace_id);
    conn.execute("DELETE FROM entity_form WHERE workspace_id = ?1", workspace_id);
    // The result is this statement's row count, so entries erased before are left out: with ten
    // entries, three of them already blank, it is 7.
    return conn.execute(R"(UPDATE entity SET canonical_value = '', description = NULL, name = NULL,
                           retired_at = COALESCE(retired_at, ?2)
                           WHERE workspace_id = ?1 AND canonical_value != '')",
                        workspace_id, at);
  });
}

}
