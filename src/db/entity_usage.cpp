/*
 * Finds which placeholders occur in sent messages and stored passages, and counts each
 * conversation or document once per token. There are three ways: one pass over a whole workspace,
 * one query for a single token, and a scan in bounded steps. The scan walks passages and messages
 * side by side and rereads rows written since it began, gathering owners in sets so that a row
 * read twice adds nothing. Its result is complete only when a step has returned true. Messages
 * stored without sent text are outside all three and have a check of their own by value.
 */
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
  // Owners get small numbers so that the sets hold integers rather than a copy of the id for each
  // token. Rows of c1, c2 and c1 give 0, 1 and 0; a token in all three therefore counts 2.
  std::unordered_map<std::string, uint32_t> owner_numbers;
  std::unordered_map<std::string, std::unordered_set<uint32_t>> owners_by_token;
  while (rows.next()) {
    const auto owner =
        owner_numbers.try_emplace(rows.column<std::string>(0), owner_numbers.size()).first->second;
    for (const auto& match : placeholder.find_all(rows.column<std::string_view>(1))) {
      owners_by_token[text::ascii_upper(match.group(1)->text)].insert(owner);
    }
  }
  // Writes one member only, so a second call with the same map adds documents without losing the
  // conversations.
  for (const auto& [token, owners] : owners_by_token) usage[token].*count = owners.size();
}

void add_owner(std::string_view text, std::string_view owner,
               std::map<std::string, std::set<std::string>, std::less<>>& owners_by_token) {
  // The loose pattern also takes placeholders that are not well-formed, and upper case gathers
  // spellings that differ only in case under one token.
  for (const auto& match : placeholder::loose_pattern().find_all(text)) {
    owners_by_token[text::ascii_upper(match.group(1)->text)].emplace(owner);
  }
}

// Takes the map by value and returns it, so that `found` can nest two calls, one for each member.
UsageMap count(const std::map<std::string, std::set<std::string>, std::less<>>& owners_by_token,
               uint32_t Usage::*count, UsageMap usage) {
  for (const auto& [token, owners] : owners_by_token) usage[token].*count = owners.size();
  return usage;
}

std::string escape_like(std::string_view literal) {
  std::string pattern;
  for (char c : literal) {
    // In LIKE an underscore matches any character: unescaped, "[PERSON_1" would also match
    // "[PERSONX1". It becomes "[PERSON\_1", which works only in queries that say ESCAPE '\'.
    if (c == '\\' || c == '%' || c == '_') pattern += '\\';
    pattern += c;
  }
  return pattern;
}

}

UsageMap usage_all(Connection& conn, Id workspace_id) {
  UsageMap usage;
  count_owners(conn.query(R"(SELECT conversation_id, content_sent FROM message
                             WHERE workspace_id = ?1 AND content_sent IS NOT NULL)",
                          workspace_id),
               placeholder::pattern(), &Usage::conversations, usage);
  count_owners(
      conn.query("SELECT document_id, text_tokenized FROM chunk WHERE workspace_id = ?1", workspace_id),
      placeholder::pattern(), &Usage::documents, usage);
  return usage;
}

Usage usage(Connection& conn, Id workspace_id, std::string_view token) {
  constexpr auto kSql = R"(
      SELECT (SELECT COUNT(DISTINCT conversation_id) FROM message WHERE workspace_id = ?1
              AND (content_sent LIKE ?2 ESCAPE '\' OR content_sent LIKE ?3 ESCAPE '\')),
             (SELECT COUNT(DISTINCT document_id) FROM chunk WHERE workspace_id = ?1
              AND (text_tokenized LIKE ?2 ESCAPE '\' OR text_tokenized LIKE ?3 ESCAPE '\')))";
  // The two beginnings cover a placeholder with and without a form. SQLite's LIKE ignores the case
  // of ASCII letters by default, which is how either case is found.
  const auto [bare, with_form] = placeholder::beginnings(token);
  return conn.query(kSql, workspace_id, "%" + escape_like(bare) + "%", "%" + escape_like(with_form) + "%")
      .one<Usage>();
}

// Both watches begin here, before any row is read, so a write behind the walk is still noticed.
// The first key, an empty id with the lowest numbers, sorts before the stored passages.
UsageScan::UsageScan(Connection& conn, Id workspace_id, Id document_id,
                     std::optional<int64_t> skipped_generation)
    : workspace_id_(workspace_id),
      document_id_(document_id),
      skipped_generation_(skipped_generation),
      written_passages_(conn.watch_writes("chunk")),
      written_messages_(conn.watch_writes("message")),
      passages_after_(PassageKey()) {}

bool UsageScan::step(Connection& conn, const StepBudget& budget) {
  do {
    // The sum, unlike `||`, runs all three reads in each round. With 300 passages and nothing else
    // the rounds read 256, 44 and 0, and the third returns true. The budget is tested after a
    // round, so even a spent one makes progress.
    if (read_passages(conn) + read_messages(conn) + read_written(conn) == 0) return true;
  } while (!budget.spent());
  return false;
}

UsageScan::Found UsageScan::found() const {
  return {tokens_, count(documents_by_token_, &Usage::documents,
                         count(conversations_by_token_, &Usage::conversations, {}))};
}

// The rows that these read start with whether they are of the workspace, then the owner, then the text.
void UsageScan::count_passage(Statement& row) {
  const auto document_id = row.column<std::string_view>(1);
  // Rows reread by rowid may belong to another workspace, hence the flag. When no generation is to
  // be skipped the optional is empty and equals no number, so nothing is left out.
  if (!row.column<bool>(0) ||
      (document_id == document_id_ && row.column<int64_t>(2) == skipped_generation_)) {
    return;
  }
  const auto text = row.column<std::string_view>(3);
  if (document_id != document_id_) {
    add_owner(text, document_id, documents_by_token_);
    return;
  }
  // The document's own passages are matched with the strict pattern, while other documents go
  // through the loose one above.
  for (const auto& match : placeholder::pattern().find_all(text)) tokens_.emplace(match.group(1)->text);
}

void UsageScan::count_message(Statement& row) {
  const auto sent = row.column<std::optional<std::string_view>>(2);
  if (row.column<bool>(0) && sent) add_owner(*sent, row.column<std::string_view>(1), conversations_by_token_);
}

// Each of these three answers how many rows it read, at most `kRowsAStep`.
size_t UsageScan::read_passages(Connection& conn) {
  if (!passages_after_) return 0;
  // The row value walks the index of the workspace's passages, so that no other workspace's are read.
  constexpr auto kSql = R"(
      SELECT 1, document_id, generation, text_tokenized, ordinal, rowid FROM chunk
      WHERE workspace_id = ?1 AND (document_id, generation, ordinal, rowid) > (?2, ?3, ?4, ?5)
      ORDER BY document_id, generation, ordinal, rowid LIMIT ?6)";
  // A copy, because the loop moves `passages_after_` on while this statement is still being read.
  const PassageKey after = *passages_after_;
  auto rows = conn.query(kSql, workspace_id_, after.document_id, after.generation, after.ordinal, after.rowid,
                         static_cast<int64_t>(kRowsAStep));
  size_t read = 0;
  for (; rows.next(); ++read) {
    count_passage(rows);
    // The rowid completes the key: passages alike in document, generation and ordinal are not lost
    // when a step ends between them.
    passages_after_ = PassageKey{rows.column<std::string>(1), rows.column<int64_t>(2),
                                 rows.column<int64_t>(4), rows.column<int64_t>(5)};
  }
  // Fewer rows than asked for means the end was reached. If exactly 256 were left, the next step
  // reads none and ends the walk. Rows added later come through `read_written`.
  if (read < kRowsAStep) passages_after_.reset();
  return read;
}

size_t UsageScan::read_messages(Connection& conn) {
  if (!messages_after_) return 0;
  // No index leads from a workspace to its messages: walking the rowids bounds what a step reads.
  constexpr auto kSql = R"(
      SELECT workspace_id = ?1, conversation_id, content_sent, rowid FROM message
      WHERE rowid > ?2 ORDER BY rowid LIMIT ?3)";
  auto rows = conn.query(kSql, workspace_id_, *messages_after_, static_cast<int64_t>(kRowsAStep));
  size_t read = 0;
  for (; rows.next(); ++read) {
    count_message(rows);
    // Moves past other workspaces' messages too, so a step may read 256 rows and count none of
    // them.
    messages_after_ = rows.column<int64_t>(3);
  }
  if (read < kRowsAStep) messages_after_.reset();
  return read;
}

// What was written since the scan began, wherever the walks had got to: read again, it counts once.
size_t UsageScan::read_written(Connection& conn) {
  // Shared by both tables, so one call rereads at most 256 rows in total; the rest wait for the
  // next round.
  size_t read = 0;
  const auto read_some = [&](Connection::Written& written, std::string_view sql, auto count_row) {
    for (; !written.rowids.empty() && read < kRowsAStep; ++read) {
      auto row = conn.query(sql, workspace_id_, written.rowids.back());
      written.rowids.pop_back();
      // A row deleted since it was written gives nothing to count, but its rowid is used up and
      // still counts as read.
      if (row.next()) (this->*count_row)(row);
    }
  };
  read_some(*written_passages_,
            "SELECT workspace_id = ?1, document_id, generation, text_tokenized FROM chunk WHERE rowid = ?2",
            &UsageScan::count_passage);
  read_some(*written_messages_,
            "SELECT workspace_id = ?1, conversation_id, content_sent FROM message WHERE rowid = ?2",
            &UsageScan::count_message);
  return read;
}

bool in_legacy_messages(Connection& conn, Id workspace_id, const Entity& entity) {
  // An empty value would make the pattern "%%", which matches any text, so an erased entry would
  // seem to be in use.
  if (entity.canonical_value.empty()) return false;
  constexpr auto kSql = R"(SELECT EXISTS (SELECT 1 FROM message WHERE workspace_id = ?1
                                          AND content_sent IS NULL AND content_real LIKE ?2 ESCAPE '\'))";
  return conn.query(kSql, workspace_id, "%" + escape_like(entity.canonical_value) + "%").one<bool>();
}

}
