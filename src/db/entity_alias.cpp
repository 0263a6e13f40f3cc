// The alias and form tables of db/entity.h.
#include "base/text.h"
#include "db/entity.h"

namespace quelmor::db::entity {
namespace {

// Serves the SELECTs and the insert alike, so a change here must suit the `Alias` type in both
// directions.
const std::string kAliasColumns = "entity_id, workspace_id, value, value_key, source, confirmed";
// The "+" keeps SQLite from choosing the workspace's index over the entry's.
const std::string kOfEntry = " WHERE +workspace_id = ?1 AND entity_id = ?2";
// Takes ?1 to ?3, which is why `rekey_table` passes its new key as ?4.
const std::string kWithKey = " WHERE workspace_id = ?1 AND entity_id = ?2 AND value_key = ?3";

// The three columns that the alias and form tables share, so that one function can rekey either.
struct Keyed {
  std::string entity_id;
  std::string value;
  std::string value_key;
};
BOOST_DESCRIBE_STRUCT(Keyed, (), (entity_id, value, value_key))

void rekey_table(Connection& conn, const std::string& table, Id workspace_id, KeyFunction key_of) {
  const auto select = "SELECT entity_id, value, value_key FROM " + table + " WHERE workspace_id = ?1";
  // All rows are fetched before the first update, so the loop does not change a table that a
  // SELECT is still walking.
  for (const Keyed& row : conn.query(select, workspace_id).all<Keyed>()) {
    const std::string key = key_of(row.value);
    if (key == row.value_key) continue;
    // The old key, with the entry's id, picks the row. If two aliases now give the same key, the
    // first one updated takes it, and OR IGNORE leaves the second with its old key instead of
    // failing the whole run.
    conn.execute("UPDATE OR IGNORE " + table + " SET value_key = ?4" + kWithKey, workspace_id, row.entity_id,
                 row.value_key, key);
  }
}

}

std::vector<Alias> aliases(Connection& conn, Id workspace_id, Id entity_id) {
  const auto sql = "SELECT " + kAliasColumns + " FROM entity_alias" + kOfEntry + " ORDER BY value";
  return conn.query(sql, workspace_id, entity_id).all<Alias>();
}

std::vector<Alias> all_aliases(Connection& conn, Id workspace_id) {
  const auto sql = "SELECT " + kAliasColumns + " FROM entity_alias WHERE workspace_id = ?1";
  return conn.query(sql, workspace_id).all<Alias>();
}

std::map<std::string, std::vector<std::string>> aliases_by_entity(Connection& conn, Id workspace_id) {
  std::map<std::string, std::vector<std::string>> values;
  // The order makes each entry's list sorted by value. An entry without aliases has no place in
  // the map, so look it up with that in mind.
  auto rows = conn.query(
      "SELECT entity_id, value FROM entity_alias WHERE workspace_id = ?1 ORDER BY entity_id, value",
      workspace_id);
  while (rows.next()) values[rows.column<std::string>(0)].push_back(rows.column<std::string>(1));
  return values;
}

void insert_alias(Connection& conn, const Alias& alias) {
  conn.insert("entity_alias", kAliasColumns, alias);
}

bool remove_alias(Connection& conn, Id workspace_id, Id entity_id, std::string_view key) {
  // The entry's id is part of the condition, so a key that belongs to another entry is left alone
  // and the answer is false.
  return conn.execute("DELETE FROM entity_alias" + kWithKey, workspace_id, entity_id, key) > 0;
}

bool mark_alias_defined(Connection& conn, Id workspace_id, Id entity_id, std::string_view key) {
  // Only unconfirmed aliases from these two sources change. A second call finds the source already
  // 'defined' and answers false.
  const auto sql = "UPDATE entity_alias SET source = 'defined'" + kWithKey +
                   " AND source IN ('auto', 'detected') AND confirmed = 0";
  return conn.execute(sql, workspace_id, entity_id, key) > 0;
}

// Needs no entry id, since a key occurs once among a workspace's aliases. Setting both columns
// puts the alias out of reach of `mark_alias_defined`.
void confirm_alias(Connection& conn, Id workspace_id, std::string_view key) {
  conn.execute(
      "UPDATE entity_alias SET source = 'user', confirmed = 1 WHERE workspace_id = ?1 AND value_key = ?2",
      workspace_id, key);
}

std::vector<Form> forms(Connection& conn, Id workspace_id) {
  return conn
      .query("SELECT entity_id, value FROM entity_form WHERE workspace_id = ?1 ORDER BY rowid", workspace_id)
      .all<Form>();
}

std::vector<std::string> forms_of(Connection& conn, Id workspace_id, Id entity_id) {
  return conn.query("SELECT value FROM entity_form" + kOfEntry, workspace_id, entity_id).all<std::string>();
}

void add_form(Connection& conn, Id workspace_id, Id entity_id, std::string_view value, KeyFunction key_of) {
  // Trimming comes before the key is made, so surrounding blanks affect neither the stored value
  // nor its key.
  value = text::trim(value);
  if (value.empty()) return;
  // Selecting from the entity table means that an unknown entry yields no row and so no form. When
  // the key is already there the earlier spelling stays, because the insert is ignored rather than
  // replacing it.
  conn.execute(R"(INSERT OR IGNORE INTO entity_form (entity_id, workspace_id, value, value_key)
                  SELECT id, workspace_id, ?3, ?4 FROM entity WHERE workspace_id = ?1 AND id = ?2)",
               workspace_id, entity_id, value, key_of(value));
}

bool remove_form(Connection& conn, Id workspace_id, Id entity_id, std::string_view key) {
  return conn.execute("DELETE FROM entity_form" + kWithKey, workspace_id, entity_id, key) > 0;
}

void rekey(Connection& conn, Id workspace_id, KeyFunction key_of) {
  // One transaction covers both tables, so no other connection sees aliases under new keys and
  // forms under old ones.
  conn.transaction([&] {
    rekey_table(conn, "entity_alias", workspace_id, key_of);
    rekey_table(conn, "entity_form", workspace_id, key_of);
  });
}

}
