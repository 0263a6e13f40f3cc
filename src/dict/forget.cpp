#include "dict/forget.h"

#include <set>
#include <unordered_map>

#include "base/lists.h"
#include "base/text.h"
#include "db/conversation.h"
#include "db/entity.h"
#include "db/message.h"
#include "dict/folded.h"
#include "dict/tokenize/parts.h"
#include "dict/tokenize/tokenize.h"
#include "lexicon/keys.h"
#include "settings/settings.h"

namespace quelmor::dict {
namespace {

using tokenize::Entry;

// As far as the dictionary follows merges.
constexpr int kLongestMergeChain = 4;
// A name whose longest ASCII stretch is shorter may be anywhere, as far as the database can tell.
constexpr size_t kShortestPiece = 2;
// Each piece looked for costs a pass over the messages; beyond this many, matching them all costs less.
constexpr size_t kMostPieces = 32;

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
  static Erased everything(db::Connection& conn, db::Id workspace_id) {
    Erased all;
    all.everything_ = true;
    all.holding_.reset();
    for (const Entity& entity : db::entity::list(conn, workspace_id)) {
      if (entity.retired_at && !text::is_blank(entity.canonical_value))
        all.retired_.emplace_back(lexicon::value_key(entity.canonical_value),
                                  db::entity::joined(conn, workspace_id, entity).token);
    }
    all.sort_retired();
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
    sort_retired();
    settle_holding();
  }

  bool empty() const { return !everything_ && ids_.empty(); }

  // The messages that may mention them; none when any may.
  const std::optional<db::message::Holding>& holding() const { return holding_; }

  // The placeholder for a stretch of `text` that the dictionary replaces, when it names an erased entry.
  std::optional<std::string> placeholder(const Replacement& replacement, std::string_view text) const {
    if (everything_ || ids_.contains(replacement.entity_id)) return replacement.token;
    // An entry merged into one that stays is matched as that one, yet its own names are erased.
    const auto owner =
        token_by_key_.find(lexicon::value_key(text.substr(replacement.start, length(replacement))));
    if (owner != token_by_key_.end()) return owner->second;
    return std::nullopt;
  }

  // Where `text` has the value of a retired entry, which the dictionary no longer matches, as a whole word
  // and outside what it does match.
  std::vector<Replacement> retired_in(std::string_view text, std::span<const Replacement> matched) const {
    std::vector<Replacement> found;
    if (retired_.empty()) return found;
    const Folded folded(text);
    const auto is_free = [&](size_t start, size_t end) {
      const auto overlaps = [&](const Replacement& other) { return start < other.end && other.start < end; };
      return std::ranges::none_of(matched, overlaps) && std::ranges::none_of(found, overlaps);
    };
    for (const auto& [key, token] : retired_) {
      for (const Folded::Occurrence& occurrence : folded.find_all(key)) {
        const size_t start = text::offset_in(text, occurrence.written);
        const size_t end = start + occurrence.written.size();
        if (occurrence.whole_word && is_free(start, end)) found.push_back({start, end, token, ""});
      }
    }
    return found;
  }

 private:
  Erased() = default;

  static size_t length(const Replacement& replacement) { return replacement.end - replacement.start; }

  void add(const Entry& member, const std::string& token) {
    const auto know = [&](std::string_view name) {
      if (text::is_blank(name)) return;
      token_by_key_.try_emplace(lexicon::value_key(name), token);
      look_for(name);
    };
    know(member.entity.canonical_value);
    for (const Alias& alias : member.aliases) know(alias.value);
    for (const std::string& form : member.forms) know(form);
    if (member.entity.retired_at && !text::is_blank(member.entity.canonical_value))
      retired_.emplace_back(lexicon::value_key(member.entity.canonical_value), token);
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

  // Each piece once, or none at all where reading every message costs less.
  void settle_holding() {
    if (!holding_) return;
    for (auto* list : {&holding_->pieces, &holding_->patterns}) {
      std::ranges::sort(*list);
      list->erase(std::ranges::unique(*list).begin(), list->end());
    }
    if (holding_->pieces.size() + holding_->patterns.size() > kMostPieces) holding_.reset();
  }

  // The longest first, so that it wins over a shorter one inside it.
  void sort_retired() {
    std::ranges::sort(retired_, std::greater(), [](const auto& retired) { return retired.first.size(); });
  }

  bool everything_ = false;
  std::set<std::string> ids_;
  std::vector<std::pair<std::string, std::string>> retired_;  // value keys and placeholders
  std::unordered_map<std::string, std::string> token_by_key_;
  std::optional<db::message::Holding> holding_ = db::message::Holding{};
};

// The text with each mention of an erased entry as its placeholder; nothing when it mentions none.
std::optional<std::string> without_erased(const tokenize::Snapshot& dictionary, const Erased& erased,
                                          std::string_view text, std::span<const std::string> never_replace) {
  const std::string written = lexicon::composed(text);
  // A placeholder that an earlier erase left is no term.
  const std::string searched = tokenize::with_placeholders_blanked(written);
  const auto matched = tokenize::known_replacements(dictionary, searched, never_replace);
  std::vector<Replacement> chosen = erased.retired_in(searched, matched);
  for (const Replacement& replacement : matched) {
    if (auto token = erased.placeholder(replacement, searched))
      chosen.push_back({replacement.start, replacement.end, std::move(*token), replacement.entity_id});
  }
  if (chosen.empty()) return std::nullopt;
  std::ranges::sort(chosen, {}, &Replacement::start);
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
  forget(conn, workspace_id, Erased::everything(conn, workspace_id));
}

}
