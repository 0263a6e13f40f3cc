// Where placeholders are used: in the texts that conversations sent, and in the passages of documents.
#pragma once

#include <limits>
#include <set>

#include "base/step_budget.h"
#include "db/connection.h"
#include "models/entity.h"

namespace quelmor::db::entity {

struct Usage {
  uint32_t conversations = 0;
  uint32_t documents = 0;

  bool operator==(const Usage&) const = default;
};
BOOST_DESCRIBE_STRUCT(Usage, (), (conversations, documents))

// By token; a token that is used nowhere has no entry.
using UsageMap = std::map<std::string, Usage, std::less<>>;

// Each of these two reads the workspace's texts once. `usage_all` counts well-formed placeholders only:
// "[PERSON_1]" and "[PERSON_1.first]". `usage` decides what may be erased, so it counts anything that
// begins like one, in either case, as `UsageScan` does.
UsageMap usage_all(Connection& conn, Id workspace_id);
Usage usage(Connection& conn, Id workspace_id, std::string_view token);

// The placeholders of one document, and where else in its workspace they are used, read a bounded number
// of rows a step, so that the vault's lock is free between two steps however large the workspace. What is
// written while it reads, where it has already passed, is read too: a passage or a message stored or
// finished meanwhile counts as it would have in one reading of everything. A row removed meanwhile may
// still count, which keeps an entry rather than erasing one. Each step must run on the connection that
// began the scan, and only for as long as it is open.
class UsageScan {
 public:
  // The most rows that a step reads of a table.
  static constexpr size_t kRowsAStep = 256;

  struct Found {
    std::set<std::string> tokens;  // the document's own, well-formed
    UsageMap elsewhere;            // by passages of other documents and by sent messages
  };

  // The document's passages of `skipped_generation` are neither its own nor anyone else's.
  UsageScan(Connection& conn, Id workspace_id, Id document_id,
            std::optional<int64_t> skipped_generation = {});

  // Reads on while the budget lasts. True once every row has been read: then `found`, in the same
  // transaction as what acts on it, before anything else may write.
  bool step(Connection& conn, const StepBudget& budget = {});
  Found found() const;

 private:
  // Passages go in the order of their index, messages in that of their rowids.
  struct PassageKey {
    std::string document_id;
    int64_t generation = std::numeric_limits<int64_t>::min();
    int64_t ordinal = std::numeric_limits<int64_t>::min();
    int64_t rowid = std::numeric_limits<int64_t>::min();
  };

  size_t read_passages(Connection& conn);
  size_t read_messages(Connection& conn);
  size_t read_written(Connection& conn);
  void count_passage(Statement& row);
  void count_message(Statement& row);

  std::string workspace_id_;
  std::string document_id_;
  std::optional<int64_t> skipped_generation_;
  std::shared_ptr<Connection::Written> written_passages_;
  std::shared_ptr<Connection::Written> written_messages_;
  std::optional<PassageKey> passages_after_;  // none once all are read
  std::optional<int64_t> messages_after_ = std::numeric_limits<int64_t>::min();
  std::set<std::string> tokens_;
  std::map<std::string, std::set<std::string>, std::less<>> documents_by_token_;
  std::map<std::string, std::set<std::string>, std::less<>> conversations_by_token_;
};

// Whether a message that was stored without its sent text holds the entry's value.
bool in_legacy_messages(Connection& conn, Id workspace_id, const Entity& entity);

}
