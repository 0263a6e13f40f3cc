#include "dict/forget.h"

#include <set>
#include <unordered_map>

#include "base/lists.h"
#include "base/text.h"
#include "db/conversation.h"
#include "db/entity.h"
#include "db/message.h"
#include "dict/keys.h"
#include "dict/tokenize/parts.h"
#include "dict/tokenize/tokenize.h"
#include "settings/settings.h"

namespace quelmor::dict {
namespace {

using tokenize::Entry;

// As far as the dictionary follows merges.
constexpr int kLongestMergeChain = 4;
// A name whose longest ASCII stretch is shorter may be anywhere, as far as the database can tell.
constexpr size_t kShortestPiece = 2;

// The longest stretch of ASCII letters and digits. Every way of writing the text that the dictionary matches
// holds it, whatever the case, accents or composition of the letters around it.
std::string_view longest_ascii_run(std::string_view text) {
  std::string_view longest;
  for (size_t start = 0, end = 0; end <= text.size(); ++end) {
    if (end < text.size() && text::is_ascii_alnum(static_cast<unsigned char>(text[end]))) continue;
    if (end - start > longest.size()) longest = text.substr(start, end - start);
    start = end + 1;
  }
  return longest;
}

Entry entry_of(db::Connection& conn, db::Id workspace_id, db::Id id) {
  return {db::entity::require(conn, workspace_id, id), db::entity::aliases(conn, workspace_id, id),
          db::entity::forms_of(conn, workspace_id, id)};
}

// The entries about to be erased, each with those merged into it, which the erase takes too.
class Erased {
 public:
  static Erased everything() {
    Erased all;
    all.everything_ = true;
    all.holding_.reset();
    return all;
  }

  Erased(db::Connection& conn, db::Id workspace_id, std::span<const std::string> ids) {
    for (const std::string& id : ids) {
      const Entity erased = db::entity::require(conn, workspace_id, id);
      std::vector<std::string> generation{id};
      for (int depth = 0; depth <= kLongestMergeChain && !generation.empty(); ++depth) {
        std::vector<std::string> next;
        for (const std::string& member : generation) {
          if (!ids_.insert(member).second) continue;
          add(entry_of(conn, workspace_id, member), erased.token);
          lists::append(next, db::entity::joined_to(conn, workspace_id, member));
        }
        generation = std::move(next);
      }
    }
  }

  bool empty() const { return !everything_ && ids_.empty(); }

  // The messages that may mention them; none when any may.
  const std::optional<db::message::Holding>& holding() const { return holding_; }

  // The placeholder for a stretch of `text` that the dictionary replaces, when it names an erased entry.
  std::optional<std::string> placeholder(const Replacement& replacement, std::string_view text) const {
    if (everything_ || ids_.contains(replacement.entity_id)) return replacement.token;
    // An entry merged into one that stays is matched as that one, yet its own names are erased.
    const auto owner = token_by_key_.find(value_key(text.substr(replacement.start, length(replacement))));
    if (owner != token_by_key_.end()) return owner->second;
    return std::nullopt;
  }

 private:
  Erased() = default;

  static size_t length(const Replacement& replacement) { return replacement.end - replacement.start; }

  void add(const Entry& member, const std::string& token) {
    const auto is_named = [&](std::string_view name) {
      if (text::is_blank(name)) return;
      token_by_key_.try_emplace(value_key(name), token);
      look_for(name);
    };
    is_named(member.entity.canonical_value);
    for (const Alias& alias : member.aliases) is_named(alias.value);
    for (const std::string& form : member.forms) is_named(form);
    for (const tokenize::Part& part : tokenize::parts_of(member)) look_for(part.key);
    if (member.entity.type == EntityType::Org) look_for_codes(member.entity.canonical_value);
  }

  void look_for(std::string_view name) {
    const std::string_view piece = longest_ascii_run(name);
    if (piece.size() < kShortestPiece) holding_.reset();
    if (holding_) holding_->pieces.emplace_back(piece);
  }

  // A company's code is three or four capitals, the first of them the first letter of its name ("ACMW" for
  // Acmeworks). Codes are ASCII, so a name that starts with another letter has none.
  void look_for_codes(std::string_view name) {
    const auto words = text::words(name);
    if (!holding_ || words.empty()) return;
    for (const text::Char c : text::Chars(words[0])) {
      if (!text::is_letter(c.value)) continue;
      if (c.value < 0x80) {
        const std::string letter = text::ascii_upper(words[0].substr(c.start, c.end - c.start));
        holding_->patterns.push_back(text::concat("*", letter, "[A-Z][A-Z]*"));
      }
      return;
    }
  }

  bool everything_ = false;
  std::set<std::string> ids_;
  std::unordered_map<std::string, std::string> token_by_key_;
  std::optional<db::message::Holding> holding_ = db::message::Holding{};
};

// The text with each mention of an erased entry as its placeholder; nothing when it mentions none.
std::optional<std::string> without_erased(const tokenize::Snapshot& dictionary, const Erased& erased,
                                          std::string_view text, std::span<const std::string> never_replace) {
  const std::string written = canonical(text);
  // A placeholder that an earlier erase left is no term.
  const std::string searched = tokenize::with_placeholders_blanked(written);
  std::vector<Replacement> chosen;
  for (Replacement& replacement : tokenize::known_replacements(dictionary, searched, never_replace)) {
    if (auto token = erased.placeholder(replacement, searched)) {
      replacement.token = std::move(*token);
      chosen.push_back(std::move(replacement));
    }
  }
  if (chosen.empty()) return std::nullopt;
  return tokenize::with_placeholders(written, chosen);
}

void forget(db::Connection& conn, db::Id workspace_id, const Erased& erased) {
  if (erased.empty()) return;
  conn.transaction([&] {
    const std::vector<std::string> never_replace =
        settings::effective_policy_of(conn, workspace_id).never_replace;
    const auto& dictionary = tokenize::Snapshot::current(conn, workspace_id);
    const auto rewritten = [&](std::string_view text) {
      return without_erased(dictionary, erased, text, never_replace);
    };

    const auto& holding = erased.holding();
    for (const auto& message : holding ? db::message::real_texts_holding(conn, workspace_id, *holding)
                                       : db::message::real_texts(conn, workspace_id)) {
      if (const auto text = rewritten(message.content_real))
        db::message::set_content_real(conn, workspace_id, message.id, *text);
    }
    for (const Conversation& conversation : db::conversation::list(conn, workspace_id)) {
      if (const auto title = rewritten(conversation.title))
        db::conversation::rename(conn, workspace_id, conversation.id, *title);
    }
  });
}

}

void forget_in_chats(db::Connection& conn, db::Id workspace_id, std::span<const std::string> entity_ids) {
  forget(conn, workspace_id, Erased(conn, workspace_id, entity_ids));
}

void forget_all_in_chats(db::Connection& conn, db::Id workspace_id) {
  forget(conn, workspace_id, Erased::everything());
}

}
