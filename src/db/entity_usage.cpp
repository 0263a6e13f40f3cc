#include "db/entity_usage.h"

#include <unordered_map>
#include <unordered_set>

#include "base/regex.h"
#include "base/text.h"
#include "db/chunk.h"
#include "models/placeholder.h"

namespace quelmor::db::entity {
namespace {

// `rows` are pairs of an owner's id and a text; a token counts once for each owner.
void count_owners(Statement rows, const Regex& placeholder, uint32_t Usage::*count, UsageMap& usage) {
  std::unordered_map<std::string, uint32_t> owner_numbers;
  std::unordered_map<std::string, std::unordered_set<uint32_t>> owners_by_token;
  while (rows.next()) {
    const auto owner =
        owner_numbers.try_emplace(rows.column<std::string>(0), owner_numbers.size()).first->second;
    for (const auto& match : placeholder.find_all(rows.column<std::string_view>(1))) {
      owners_by_token[text::ascii_upper(match.group(1)->text)].insert(owner);
    }
  }
  for (const auto& [token, owners] : owners_by_token) usage[token].*count = owners.size();
}

UsageMap count_all(Connection& conn, Id workspace_id, Id except_document, const Regex& placeholder) {
  UsageMap usage;
  count_owners(conn.query(R"(SELECT conversation_id, content_sent FROM message
                             WHERE workspace_id = ?1 AND content_sent IS NOT NULL)",
                          workspace_id),
               placeholder, &Usage::conversations, usage);
  count_owners(conn.query(R"(SELECT document_id, text_tokenized FROM chunk
                             WHERE workspace_id = ?1 AND document_id != ?2)",
                          workspace_id, except_document),
               placeholder, &Usage::documents, usage);
  return usage;
}

std::string escape_like(std::string_view literal) {
  std::string pattern;
  for (char c : literal) {
    if (c == '\\' || c == '%' || c == '_') pattern += '\\';
    pattern += c;
  }
  return pattern;
}

}

UsageMap usage_all(Connection& conn, Id workspace_id) {
  return count_all(conn, workspace_id, "", placeholder::pattern());
}

UsageMap usage_except(Connection& conn, Id workspace_id, Id document_id) {
  static const Regex kTokenStart(R"(\[([A-Za-z]+_[0-9]+)[.\]])");
  return count_all(conn, workspace_id, document_id, kTokenStart);
}

Usage usage(Connection& conn, Id workspace_id, std::string_view token) {
  constexpr auto kSql = R"(
      SELECT (SELECT COUNT(DISTINCT conversation_id) FROM message WHERE workspace_id = ?1
              AND (content_sent LIKE ?2 ESCAPE '\' OR content_sent LIKE ?3 ESCAPE '\')),
             (SELECT COUNT(DISTINCT document_id) FROM chunk WHERE workspace_id = ?1
              AND (text_tokenized LIKE ?2 ESCAPE '\' OR text_tokenized LIKE ?3 ESCAPE '\')))";
  const std::string start = "%[" + escape_like(token);
  return conn.query(kSql, workspace_id, start + "]%", start + ".%").one<Usage>();
}

std::set<std::string> tokens_in(Connection& conn, Id workspace_id, Id document_id) {
  std::set<std::string> tokens;
  constexpr auto kSql = R"(SELECT text_tokenized FROM chunk WHERE workspace_id = ?1 AND document_id = ?2
                           AND generation = (SELECT generation FROM document WHERE id = ?2))";
  auto rows = conn.query(kSql, workspace_id, document_id);
  while (rows.next()) {
    for (const auto& match : placeholder::pattern().find_all(rows.column<std::string_view>(0))) {
      tokens.emplace(match.group(1)->text);
    }
  }
  return tokens;
}

bool in_legacy_messages(Connection& conn, Id workspace_id, const Entity& entity) {
  if (entity.canonical_value.empty()) return false;
  constexpr auto kSql = R"(SELECT EXISTS (SELECT 1 FROM message WHERE workspace_id = ?1
                                          AND content_sent IS NULL AND content_real LIKE ?2 ESCAPE '\'))";
  return conn.query(kSql, workspace_id, "%" + escape_like(entity.canonical_value) + "%").one<bool>();
}

}
