#include "db/schema.h"

#include "base/text.h"
#include "embedded/db.h"

namespace quelmor::db::schema {
namespace {

// The blob-literal form hands SQLCipher the key itself, so that it derives none.
SecretString sqlcipher_pragma(const Key& key) {
  SecretString pragma("PRAGMA key = \"x'");
  pragma.append(secret_hex(key.expose(SecretAccess::granted())).expose(SecretAccess::granted()));
  pragma.append("'\";");
  return pragma;
}

constexpr int kIncrementalVacuum = 2;

// The statements of step n are at index n.
std::vector<std::string_view> steps() {
  auto scripts = text::split(embedded::migrations_sql(), "\n-- step ");
  for (auto& script : scripts) script.remove_prefix(script.find('\n'));
  return scripts;
}

uint32_t version_of(Connection& conn) {
  return conn.query("PRAGMA user_version").one<uint32_t>();
}

void set_version(Connection& conn, uint32_t version) {
  conn.execute_script(text::concat("PRAGMA user_version = ", version));
}

}

std::unique_ptr<Connection> open_keyed(const fs::path& file, const Key& key, Access access) {
  auto conn = std::make_unique<Connection>(file, access);
  conn->execute_script(sqlcipher_pragma(key).expose(SecretAccess::granted()));
  conn->execute_script("PRAGMA foreign_keys = ON; PRAGMA secure_delete = ON;");
  // Every page read is decrypted. Up to 64 MB of them are kept, which holds the indexes of a large vault.
  conn->execute_script("PRAGMA cache_size = -65536;");
  conn->execute("SELECT COUNT(*) FROM sqlite_master");
  conn->add_search_functions();
  return conn;
}

void migrate(Connection& conn, uint32_t version) {
  // Only a database without tables can take this, and with it freed pages can be given back a few at a
  // time, where a vacuum rewrites the whole file at once.
  if (version_of(conn) == 0) conn.execute_script("PRAGMA auto_vacuum = INCREMENTAL;");
  conn.transaction([&] {
    const auto scripts = steps();
    for (uint32_t step = version_of(conn) + 1; step <= version; ++step) {
      conn.execute_script(scripts.at(step));
      set_version(conn, step);
    }
  });
}

bool is_current(Connection& conn) {
  return version_of(conn) >= kCurrentVersion;
}

void prove_writable(Connection& conn) {
  set_version(conn, version_of(conn));
}

bool return_free_pages(Connection& conn) {
  constexpr int kPagesAtATime = 256;
  if (conn.query("PRAGMA auto_vacuum").one<int>() != kIncrementalVacuum) return false;
  conn.execute_script(text::concat("PRAGMA incremental_vacuum(", kPagesAtATime, ");"));
  return conn.query("PRAGMA freelist_count").one<int64_t>() > 0;
}

}
