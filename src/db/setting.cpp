/*
 * Reads and writes settings by key, one row for each. `set` overwrites a stored value, while
 * `seed_defaults` leaves it alone.
 */
#include "db/setting.h"

namespace quelmor::db::setting {

std::optional<std::string> get(Connection& conn, std::string_view key) {
  return conn.query("SELECT value FROM setting WHERE key = ?1", key).first<std::string>();
}

void set(Connection& conn, std::string_view key, std::string_view value) {
  conn.execute(
      "INSERT INTO setting (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
      "excluded.value",
      key, value);
}

void remove(Connection& conn, std::string_view key) {
  conn.execute("DELETE FROM setting WHERE key = ?1", key);
}

// Can run again on a vault in use: a stored 'auto_lock_minutes' of '5' stays, and only missing
// keys are added.
void seed_defaults(Connection& conn) {
  conn.execute(R"(INSERT INTO setting (key, value)
                  VALUES ('auto_lock_minutes', '15'), ('palette', 'quelmor'), ('sensitivity', 'standard'),
                         ('global_always_replace', '[]'), ('global_never_replace', '[]')
                  ON CONFLICT(key) DO NOTHING)");
}

}
