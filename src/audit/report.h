// What the log's two exports say: the JSON file from which a reviewer can recompute every hash is made
// here, and the PDF report for a client from the same record (export/audit_report.h).
#pragma once

#include "audit/audit.h"

namespace quelmor::audit::exports {

// Days in UTC, written YYYY-MM-DD; both ends belong to it.
struct Range {
  // Throws "audit.range" for a day that does not exist.
  void check() const;
  bool holds(std::string_view timestamp) const;

  std::optional<std::string> from;
  std::optional<std::string> to;

  static constexpr std::array json_keep_null{"from", "to"};
};
BOOST_DESCRIBE_STRUCT(Range, (), (from, to))

struct Report {
  std::string provider_name(const AuditEntry& entry) const;
  // In the workspace's own chain, from 1; ids are shared by all workspaces.
  size_t place_of(int64_t id) const;

  std::string workspace_id;
  std::string workspace_name;
  std::string exported_at;
  Range range;
  std::vector<AuditEntry> entries;                    // those of the range
  std::map<std::string, std::string> provider_names;  // of the providers that still exist

  // These describe the whole chain, whatever the range.
  Verification verification;
  std::optional<std::string> last_entry_hash;
  std::vector<int64_t> chain_ids;
};

// The PDF shows no payloads, so it can do without them.
Report gather(db::Connection& conn, db::Id workspace_id, Range range, std::string exported_at,
              bool with_payloads);

std::string json(const Report& report);

}
