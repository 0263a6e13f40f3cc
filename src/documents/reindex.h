// Giving a stored document the passages of a new reading. It keeps its id; the new passages are stored a
// step at a time beside the old ones and seen nowhere until one step makes them the document's, after which
// the old ones go in steps. Stopped at any point, the document shows one reading whole, and the next open
// removes what is left of the other.
#pragma once

#include <memory>

#include "base/step_budget.h"
#include "db/entity_usage.h"
#include "documents/detection.h"
#include "documents/store.h"
#include "models/document.h"
#include "vault/vault.h"

namespace quelmor::documents {

// The counts are of the entries that the old passages used and the new reading no longer finds.
struct Reindexed {
  Document document;
  uint32_t identities_removed = 0;
  uint32_t identities_kept = 0;  // for another document or a conversation
};
BOOST_DESCRIBE_STRUCT(Reindexed, (), (document, identities_removed, identities_kept))

class Findings;

// What the user redacted by hand counts as found while the text has it, as does an entry that a new
// passage uses. The findings must outlive it.
class Reindexing {
 public:
  Reindexing(db::Id workspace_id, db::Id document_id, const Detected& detected);
  ~Reindexing();

  // True once the document has the new passages and the old ones are gone. Should a step fail, no further
  // one may run. Throws "document.not_found", or "document.busy" when a later reading of the same
  // document took the place of this one.
  bool step(const vault::Vault& vault, const StepBudget& budget = {});

  // Once done.
  const Reindexed& result() const { return result_; }

 private:
  void still_reading(db::Connection& conn) const;
  void make_current(db::Connection& conn);

  std::string workspace_id_;
  std::string document_id_;
  const Detected& detected_;
  std::unique_ptr<const Findings> findings_;
  std::optional<PassageWriter> writer_;             // from the first step, which begins the reading
  std::optional<db::entity::UsageScan> old_names_;  // once the new passages are written
  std::optional<Document> document_;
  bool current_ = false;
  Reindexed result_;
};

// Removes, a step at a time, the passages of readings that a stop left behind. True once they are gone.
bool remove_left_over(db::Connection& conn, const Document& document, const StepBudget& budget = {});

}
