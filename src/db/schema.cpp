#include "db/schema.h"

#include "base/text.h"
#include "embedded/db.h"

namespace quelmor::db::schema {
namespace {

// The blob-literal form hands SQLCipher the key itself, so that it derives none.
SecretString sqlcipher_pragma(const Key& key) {
  std::string hex = to_hex(key);
  SecretString pragma("PRAGMA key = \"x'");
  pragma.append(hex);
  pragma.append("'\";");
  wipe(hex);
  return pragma;
}

// The statements of step n are at index n.
std::vector<std::string_view> steps() {
  auto scripts = text::split(embedded::migrations_sql(), "\n-- step ");
  for (auto& script : scripts) script.remove_prefix(script.find('\n'));
  return scripts;
}

}

std::unique_ptr<Connection> open_keyed(const fs::path& file, const Key& key) {
  auto conn = std::make_unique<Connection>(file);
  conn->execute_script(sqlcipher_pragma(key).expose());
  conn->execute_script("PRAGMA foreign_keys = ON; PRAGMA secure_delete = ON;");
  conn->execute("SELECT COUNT(*) FROM sqlite_master");
  return conn;
}

void migrate(Connection& conn, uint32_t version) {
  conn.transaction([&] {
    auto reached = conn.query("PRAGMA user_version").one<uint32_t>();
    const auto scripts = steps();
    while (reached < version) conn.execute_script(scripts.at(++reached));
    // Written even when unchanged: a vault that cannot be written fails here, not in the user's work.
    conn.execute_script(text::concat("PRAGMA user_version = ", reached));
  });
}

void vacuum(Connection& conn) {
  conn.execute_script("VACUUM;");
}

}
