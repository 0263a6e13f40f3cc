/*
 * Builds the map from tokens to real terms and uses it to rewrite an answer that arrives in
 * pieces. token_map keeps one map per workspace on the connection and hands out a copy, so a
 * buffer's values stay fixed while its answer runs. push holds back text from a "[" until it
 * closes, grows too long or cannot be a placeholder, and value_of then picks the replacement. The
 * end of the shown text is carried between calls, because a title there affects that choice.
 */
#include "dict/restore.h"

#include <unordered_map>

#include "base/lists.h"
#include "base/text.h"
#include "db/changes.h"
#include "db/entity.h"
#include "dict/names/forms.h"
#include "dict/names/names.h"
#include "dict/patterns/library.h"
#include "models/placeholder.h"

namespace quelmor::dict::restore {
namespace {

// Counts the opening bracket. The closing one is checked before this limit, so a token of 39 bytes
// can still be restored.
constexpr size_t kMostHeldBytes = 40;
constexpr size_t kTailBytes = 24;

std::string_view tail_of(std::string_view shown) {
  return patterns::text_before(shown, shown.size(), kTailBytes);
}

// One workspace's map, kept on the connection and brought up to date from the change log, since it takes
// every entry to make.
class KeptMap {
 public:
  const TokenMap& current(db::Connection& conn, std::string_view workspace_id) {
    const auto changes = stamp_ ? db::changes::since(conn, workspace_id, *stamp_) : std::nullopt;
    // Without a stamp, or when the log cannot tell what changed, everything is read again.
    if (!changes) return load(conn, workspace_id);
    for (const std::string& id : changes->entity_ids) {
      // Dropping first removes name forms that the entry no longer has; an entry that is gone is
      // simply not put back.
      drop(id);
      if (const auto entity = db::entity::get(conn, workspace_id, id)) put(*entity);
    }
    stamp_ = changes->stamp;
    return values_;
  }

 private:
  const TokenMap& load(db::Connection& conn, std::string_view workspace_id) {
    // Taken before the entries are read, so a change that comes in between is read again later and
    // not missed.
    stamp_ = db::changes::stamp(conn);
    values_.clear();
    keys_.clear();
    for (const Entity& entity : db::entity::list(conn, workspace_id)) put(entity);
    return values_;
  }

  void put(const Entity& entity) {
    if (entity.canonical_value.empty()) return;
    std::vector<std::string>& keys = keys_[entity.id];
    const auto add = [&](std::string token, std::string value) {
      values_[token] = std::move(value);
      keys.push_back(std::move(token));
    };
    add(entity.token, entity.canonical_value);
    if (entity.type != EntityType::Person) return;
    for (auto& variant : names::variants(names::person_name(entity), entity.canonical_value)) {
      add(names::form_token(entity.token, variant.form), std::move(variant.text));
    }
  }

  void drop(const std::string& entity_id) {
    const auto keys = keys_.find(entity_id);
    if (keys == keys_.end()) return;
    for (const std::string& token : keys->second) values_.erase(token);
    keys_.erase(keys);
  }

  std::optional<db::changes::Stamp> stamp_;  // none before the first load
  TokenMap values_;
  std::unordered_map<std::string, std::vector<std::string>> keys_;  // by entry
};

}

TokenMap token_map(db::Connection& conn, std::string_view workspace_id) {
  auto& maps = conn.attached<std::map<std::string, KeptMap, std::less<>>>();
  return maps.try_emplace(std::string(workspace_id)).first->second.current(conn, workspace_id);
}

std::string RestoreBuffer::push(std::string_view piece) {
  // Starts with the earlier tail so that value_of can see a title from a previous piece. The tail
  // is cut off again before returning.
  std::string shown = tail_;
  for (char c : piece) {
    if (c == '[') {
      // A second bracket releases the first as plain text: in "[a[PERSON_1]", "[a" is shown and
      // the token starts afresh.
      shown += std::exchange(pending_, "[");
    } else if (pending_.empty()) {
      shown += c;
    } else if (c == ']') {
      shown += value_of(take_pending().substr(1), shown);
    } else if (placeholder::may_stand_inside(c) && pending_.size() < kMostHeldBytes) {
      pending_ += c;
    } else {
      shown += take_pending() + c;
    }
  }
  // Must be read before tail_ is replaced, or the wrong number of bytes would be cut off.
  const size_t shown_earlier = tail_.size();
  tail_ = tail_of(shown);
  return shown.substr(shown_earlier);
}

std::string RestoreBuffer::value_of(const std::string& token, std::string_view shown_before) {
  if (const auto known = values_.find(token); known != values_.end()) {
    restorations_.insert(*known);
    // "Dr [PERSON_1]" reads better as "Dr Smith".
    const auto surname = values_.find(names::form_token(token, names::NameForm::Last));
    if (surname == values_.end() || !names::ends_with_surname_title(text::repaired(tail_of(shown_before)))) {
      return known->second;
    }
    restorations_.insert(*surname);
    return surname->second;
  }

  // A form that is not in the map falls back to the entry's full value. It is recorded under the
  // token as written, and noted as unknown as well.
  if (const auto entry = values_.find(std::string(placeholder::token_of(token))); entry != values_.end()) {
    restorations_.insert(*entry);
    restorations_[token] = entry->second;
    note_unknown(token);
    return entry->second;
  }

  // Bracketed text that does not parse as a placeholder, such as "[see below]", is not reported.
  if (placeholder::parse(token)) note_unknown(token);
  return placeholder::written(token);
}

void RestoreBuffer::note_unknown(const std::string& token) {
  if (!lists::contains(unknown_tokens_, token)) unknown_tokens_.push_back(token);
}

}
