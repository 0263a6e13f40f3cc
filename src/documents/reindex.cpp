#include "documents/reindex.h"

#include <set>

#include "base/ids.h"
#include "base/lists.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/document.h"
#include "db/entity.h"
#include "dict/forget.h"
#include "documents/names.h"
#include "documents/store.h"
#include "lexicon/keys.h"

namespace quelmor::documents {
namespace {

// What the new reading has, as matching keys.
class Findings {
 public:
  explicit Findings(const Detected& detected)
      : text_(text::join(lists::map(detected.pieces, [](const Piece& p) { return dict::value_key(p.text); }),
                         " ")) {
    for (const auto& spans : detected.spans) {
      for (const dict::Span& span : spans) keys_.insert(dict::value_key(span.text));
    }
  }

  bool has(db::Connection& conn, const Entity& entity) const {
    const auto aliases_of = [&](db::Id id) { return db::entity::aliases(conn, entity.workspace_id, id); };
    const auto is_detected = [&](const Alias& alias) { return keys_.contains(alias.value_key); };
    // Detection never found these, so without their entry they would leave in the clear.
    const auto is_redacted_by_hand = [&](const Alias& alias) {
      return alias.confirmed && text::contains(text_, alias.value_key);
    };

    auto aliases = aliases_of(entity.id);
    if (keys_.contains(dict::value_key(entity.canonical_value)) ||
        std::ranges::any_of(aliases, is_detected)) {
      return true;
    }
    for (const std::string& id : db::entity::joined_to(conn, entity.workspace_id, entity.id)) {
      lists::append(aliases, aliases_of(id));
    }
    return std::ranges::any_of(aliases, is_redacted_by_hand);
  }

 private:
  std::string text_;
  std::set<std::string> keys_;
};

}

Reindexed reindex(db::Connection& conn, db::Id workspace_id, db::Id document_id, const Detected& detected) {
  const Findings findings(detected);
  return conn.transaction([&] {
    Reindexed result{db::document::require(conn, workspace_id, document_id)};
    const std::string now = ids::now();
    std::vector<std::string> erased;
    for (const auto& [entity, elsewhere] : names_in(conn, workspace_id, document_id)) {
      if (findings.has(conn, entity)) continue;
      if (elsewhere == Elsewhere::Nowhere) {
        erased.push_back(entity.id);
      } else {
        ++result.identities_kept;
      }
    }
    dict::forget_in_chats(conn, workspace_id, erased);
    for (const std::string& id : erased) db::entity::erase(conn, workspace_id, id, now);
    result.identities_removed = static_cast<uint32_t>(erased.size());
    db::chunk::delete_for_document(conn, workspace_id, document_id);
    result.document = write_passages(conn, result.document, detected);
    return result;
  });
}

}
