/*
 * Collects one workspace's log into a Report and writes that as JSON. The chain is verified over
 * its whole length first; a second walk then keeps the entries whose day lies in the range, and
 * the names of their providers are looked up last. Both export formats read the finished Report
 * and need no database.
 */
#include "audit/report.h"

#include <chrono>

#include "base/regex.h"
#include "base/text.h"
#include "db/audit.h"
#include "db/provider.h"
#include "db/workspace.h"

namespace quelmor::audit::exports {
namespace {

constexpr size_t kDayLength = 10;

// The pattern fixes the shape and the calendar decides the rest: 2023-02-30 matches the pattern,
// but is no day.
bool is_day(std::string_view day) {
  static const Regex kDay("^([0-9]{4})-([0-9]{2})-([0-9]{2})$");
  const auto match = kDay.find(day);
  if (!match) return false;
  // The groups hold two or four digits each, so the conversion always yields a number.
  const auto number = [&](size_t group) { return *text::to_number<int>(match->group(group)->text); };
  return (std::chrono::year(number(1)) / number(2) / number(3)).ok();
}

struct JsonWorkspace {
  std::string id;
  std::string name;
};
BOOST_DESCRIBE_STRUCT(JsonWorkspace, (), (id, name))

struct JsonChain : Verification {
  std::optional<std::string> last_entry_hash;
  std::string how_to_check;

  static constexpr std::array json_keep_null{"last_entry_hash"};
};
BOOST_DESCRIBE_STRUCT(JsonChain, (Verification), (last_entry_hash, how_to_check))

std::string how_to_check() {
  // Has to stay in step with the members that canonical_text hashes and with their order, because
  // a reader recomputes the hashes from this description.
  return text::concat(
      "Each entry_hash is the SHA-256, in lower-case hex, of a JSON object holding the entry's id, ts, "
      "workspace_id, conversation_id, message_id, provider_id, model, region, terms, payload_sent, context, "
      "replaced, passed_clear, status, status_reason and prev_hash, with its keys in sorted order and no "
      "whitespace. Each entry's prev_hash is the entry_hash of the one before it; the first entry of a "
      "workspace has prev_hash \"",
      kChainStart,
      "\". outcome, outcome_reason and response_hash are recorded after the request and are not part of the "
      "hash.");
}

}

// Each end is checked by itself. A range whose start lies after its end passes, and then holds
// nothing.
void Range::check() const {
  if ((from && !is_day(*from)) || (to && !is_day(*to))) {
    throw AppError("audit.range", "Dates are written as YYYY-MM-DD.");
  }
}

// Zero-padded dates sort as text in the order of time. The time of day is cut off first, because
// "2024-05-31T09:00" sorts after "2024-05-31" and the last day would otherwise drop out of the
// range.
bool Range::holds(std::string_view timestamp) const {
  const bool is_dated = timestamp.size() > kDayLength && text::is_boundary(timestamp, kDayLength);
  const std::string_view day = is_dated ? timestamp.substr(0, kDayLength) : timestamp;
  return (!from || day >= *from) && (!to || day <= *to);
}

// An entry without a provider is looked up under the empty id and gets the same fallback as one
// whose provider is gone.
std::string Report::provider_name(const AuditEntry& entry) const {
  const auto found = provider_names.find(entry.provider_id.value_or(""));
  return found == provider_names.end() ? "a removed provider" : found->second;
}

// Needs chain_ids in ascending order. With the ids 3, 8 and 12, entry 8 is in place 2. An id that
// is not in the chain gets the place where it would be inserted.
size_t Report::place_of(int64_t id) const {
  return std::ranges::lower_bound(chain_ids, id) - chain_ids.begin() + 1;
}

// Does not call Range::check, so a range from outside has to be checked beforehand. An export
// meant for recomputing the hashes needs the payloads, as payload_sent is one of the hashed
// fields.
Report gather(db::Connection& conn, db::Id workspace_id, Range range, std::string exported_at,
              bool with_payloads) {
  Report report{.workspace_id = std::string(workspace_id),
                .workspace_name = db::workspace::require(conn, workspace_id).name,
                .exported_at = std::move(exported_at),
                .range = std::move(range),
                .verification = verify(conn, workspace_id),
                .last_entry_hash = db::audit::last_entry_hash(conn, workspace_id),
                .chain_ids = db::audit::chain_ids(conn, workspace_id)};
  db::audit::for_each(conn, workspace_id, {.with_payloads = with_payloads}, [&](AuditEntry&& entry) {
    // The range was moved into the report above, so the parameter can no longer be used here.
    if (report.range.holds(entry.ts)) report.entries.push_back(std::move(entry));
    return true;
  });
  for (const AuditEntry& entry : report.entries) {
    if (!entry.provider_id || report.provider_names.contains(*entry.provider_id)) continue;
    // A provider that no longer exists gets no name here, which is what makes provider_name fall
    // back.
    if (auto provider = db::provider::get(conn, *entry.provider_id))
      report.provider_names[provider->id] = provider->name;
  }
  return report;
}

std::string json(const Report& report) {
  json::Object file{
      {"format", "tarnwick-audit-export/1"},
      {"exported_at", report.exported_at},
      {"workspace", json::encode(JsonWorkspace{report.workspace_id, report.workspace_name})},
      {"range", json::encode(report.range)},
      {"chain", json::encode(JsonChain{report.verification, report.last_entry_hash, how_to_check()})},
  };
  // Elements of an initializer list can only be copied, so the entries, which may be large, are
  // appended afterwards.
  file.emplace_back("entries", json::encode(report.entries));
  return json::dump_pretty(std::move(file));
}

}
