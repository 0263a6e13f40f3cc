/*
 * Swaps a stored document's passages for those of a new reading, over repeated calls of step that
 * each run in one transaction. The first call begins the reading; calls then write the new
 * passages and scan the old ones for the names they use. The call that completes the scan also
 * settles those names and switches the document over, so no other write falls between scan and
 * switch. After that, only leftover passages are deleted, as the budget allows.
 */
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
#include "documents/removal.h"
#include "lexicon/keys.h"

namespace quelmor::documents {

// What the new reading has, as matching keys.
class Findings {
 public:
  explicit Findings(const Detected& detected)
      : text_(text::join(
            lists::map(detected.pieces, [](const Piece& p) { return lexicon::value_key(p.text); }), " ")) {
    for (const auto& spans : detected.spans) {
      for (const Span& span : spans) keys_.insert(lexicon::value_key(span.text));
    }
  }

  // A detected canonical value or alias of the entry itself settles it at once. Only otherwise are
  // the aliases of joined entries read, and those count just when confirmed and present in the
  // text, not when merely detected.
  bool has(db::Connection& conn, const Entity& entity) const {
    const auto aliases_of = [&](db::Id id) { return db::entity::aliases(conn, entity.workspace_id, id); };
    const auto is_detected = [&](const Alias& alias) { return keys_.contains(alias.value_key); };
    // Detection never found these, so without their entry they would leave in the clear.
    const auto is_redacted_by_hand = [&](const Alias& alias) {
      return alias.confirmed && text::contains(text_, alias.value_key);
    };

    auto aliases = aliases_of(entity.id);
    if (keys_.contains(lexicon::value_key(entity.canonical_value)) ||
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

Reindexing::Reindexing(db::Id workspace_id, db::Id document_id, const Detected& detected)
    : workspace_id_(workspace_id),
      document_id_(document_id),
      detected_(detected),
      findings_(std::make_unique<const Findings>(detected)) {}

// Defined here because unique_ptr needs the complete Findings to delete it, and the header only
// declares that class.
Reindexing::~Reindexing() = default;

bool Reindexing::step(const vault::Vault& vault, const StepBudget& budget) {
  db::Connection& conn = vault.conn();
  return conn.transaction([&] {
    if (!writer_) {
      document_ = db::document::require(conn, workspace_id_, document_id_);
      writer_.emplace(detected_, db::document::begin_reading(conn, workspace_id_, document_id_));
    } else if (!current_) {
      // The first call skips this, having begun the reading in this same transaction.
      still_reading(conn);
    }
    if (!current_) {
      if (!writer_->write_some(conn, *document_, budget)) return false;
      if (!old_names_) old_names_.emplace(conn, workspace_id_, document_id_, writer_->generation());
      if (!old_names_->step(conn, budget)) return false;
      make_current(conn);
      // Set inside the transaction and not put back if a later statement throws, so after a failed
      // step this object may no longer match the database.
      current_ = true;
    }
    if (!remove_left_over(conn, *document_, budget)) return false;
    result_.document = db::document::require(conn, workspace_id_, document_id_);
    return true;
  });
}

void Reindexing::still_reading(db::Connection& conn) const {
  db::document::require(conn, workspace_id_, document_id_);
  // Else what this one stored is left over, and the later reading removes it.
  if (db::document::reading(conn, workspace_id_, document_id_) != writer_->generation()) {
    throw AppError("document.busy", "That document is being read again by a later request.");
  }
}

void Reindexing::make_current(db::Connection& conn) {
  // The entries that the old passages use, while they are still the document's.
  std::vector<std::string> erased;
  for (const auto& [entity, elsewhere] : names_in(conn, workspace_id_, old_names_->found())) {
    // Say the old passages use A, B and C: A is detected again, B is needed elsewhere, C nowhere.
    // A is skipped, B makes identities_kept 1, and C is erased, making identities_removed 1.
    if (findings_->has(conn, entity) || writer_->entity_ids().contains(entity.id)) continue;
    if (elsewhere == Elsewhere::Nowhere) {
      erased.push_back(entity.id);
    } else {
      ++result_.identities_kept;
    }
  }
  dict::forget_in_chats(conn, workspace_id_, erased);
  const std::string now = ids::now();
  for (const std::string& id : erased) db::entity::erase(conn, workspace_id_, id, now);
  result_.identities_removed = static_cast<uint32_t>(erased.size());

  // When the first call gets this far, this is the only check it makes.
  still_reading(conn);
  db::document::make_current(conn, workspace_id_, document_id_, writer_->generation());
  db::document::mark_indexed(conn, workspace_id_, document_id_, writer_->entity_ids().size(), now);
  db::document::set_weak_values(conn, workspace_id_, document_id_, detected_.weak_values);
}

bool remove_left_over(db::Connection& conn, const Document& document, const StepBudget& budget) {
  // The reading is ended only after a delete finds nothing, so a budget spent earlier leaves that
  // to a later call.
  return remove_in_steps(
      conn, budget,
      [&] { return db::chunk::delete_some_left_over(conn, document.workspace_id, document.id); },
      [&] { db::document::end_reading(conn, document.workspace_id, document.id); });
}

}
