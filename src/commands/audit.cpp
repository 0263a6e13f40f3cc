/*
 * Answers the audit commands: a paged list of summaries, one entry in full, a check of a
 * workspace's chain, and an export to a file the user picks. Each handler reads through the
 * state's connection and within the workspace named in its arguments. Payloads are read only where
 * they are wanted, so the list goes without them. The export finishes its database work before it
 * opens a dialog.
 */
#include "db/audit.h"

#include "audit/report.h"
#include "base/ids.h"
#include "base/text.h"
#include "commands/areas.h"
#include "export/audit_report.h"

namespace quelmor::commands {
namespace {

struct ListArgs {
  std::string workspace_id;
  std::optional<std::string> conversation_id;
  // An absent limit or cursor is handed to the filter as it is; no default is set here.
  std::optional<uint32_t> limit;
  std::optional<int64_t> cursor;
};
BOOST_DESCRIBE_STRUCT(ListArgs, (), (workspace_id, conversation_id, limit, cursor))

struct AuditSummary {
  int64_t id = 0;
  std::string ts;
  std::string workspace_id;
  std::optional<std::string> conversation_id;
  std::optional<std::string> message_id;
  std::string model;
  std::string region;
  AuditStatus status;
  std::optional<std::string> status_reason;
  std::optional<AuditOutcome> outcome;
  std::optional<std::string> outcome_reason;
  uint64_t replaced_total = 0;
  std::vector<std::string> tokens;
  std::vector<std::string> passed_clear;
  // For chunks and files of the context only the counts go into a summary, not the ids.
  size_t excerpts = 0;
  size_t documents = 0;
  // In the workspace's own chain, from 1. Ids are shared by all workspaces, so they have gaps.
  size_t place = 0;
};
BOOST_DESCRIBE_STRUCT(AuditSummary, (),
                      (id, ts, workspace_id, conversation_id, message_id, model, region, status,
                       status_reason, outcome, outcome_reason, replaced_total, tokens, passed_clear, excerpts,
                       documents, place))

AuditSummary summarise(const AuditEntry& entry) {
  // Leaves `place` at 0, since one entry does not tell its position; audit_list fills it in.
  return {.id = entry.id,
          .ts = entry.ts,
          .workspace_id = entry.workspace_id,
          .conversation_id = entry.conversation_id,
          .message_id = entry.message_id,
          .model = entry.model,
          .region = entry.region,
          .status = entry.status,
          .status_reason = entry.status_reason,
          .outcome = entry.outcome,
          .outcome_reason = entry.outcome_reason,
          .replaced_total = entry.replaced.total(),
          .tokens = entry.replaced.tokens,
          .passed_clear = entry.passed_clear,
          .excerpts = entry.context.chunk_ids.size(),
          .documents = entry.context.file_ids.size()};
}

struct ListResult {
  std::vector<AuditSummary> entries;
  std::optional<int64_t> cursor;  // for the next page; absent at the end
};
BOOST_DESCRIBE_STRUCT(ListResult, (), (entries, cursor))

ListResult audit_list(AppState& state, const ListArgs& args) {
  const db::audit::Filter filter{args.conversation_id, args.limit, args.cursor, /*with_payloads=*/false};
  ListResult result;
  state.with_conn([&](db::Connection& conn) {
    // The ids of the workspace's chain are read without the filter, so that a row's place does not
    // depend on the conversation or page asked for.
    const std::vector<int64_t> chain = db::audit::chain_ids(conn, args.workspace_id);
    db::audit::for_each(conn, args.workspace_id, filter, [&](const AuditEntry& entry) {
      AuditSummary& row = result.entries.emplace_back(summarise(entry));
      // The binary search relies on ascending ids. With a chain of 4, 9 and 15, entry 9 is found
      // at offset 1 and gets place 2.
      row.place = std::ranges::lower_bound(chain, entry.id) - chain.begin() + 1;
      // Overwritten at each row, so it ends as the id of the last one visited. With no rows it
      // stays absent.
      result.cursor = entry.id;
      return true;
    });
  });
  return result;
}

struct GetArgs {
  std::string workspace_id;
  int64_t id = 0;
};
BOOST_DESCRIBE_STRUCT(GetArgs, (), (workspace_id, id))

AuditEntry audit_get(AppState& state, const GetArgs& args) {
  auto entry =
      state.with_conn([&](db::Connection& conn) { return db::audit::get(conn, args.workspace_id, args.id); });
  if (!entry) throw AppError("audit.not_found", "That audit entry does not exist.");
  return std::move(*entry);
}

struct VerifyArgs {
  std::string workspace_id;
};
BOOST_DESCRIBE_STRUCT(VerifyArgs, (), (workspace_id))

audit::Verification audit_verify(AppState& state, const VerifyArgs& args) {
  return state.with_conn([&](db::Connection& conn) { return audit::verify(conn, args.workspace_id); });
}

struct ExportArgs {
  std::string workspace_id;
  std::optional<std::string> from;
  std::optional<std::string> to;
  std::string format;
};
BOOST_DESCRIBE_STRUCT(ExportArgs, (), (workspace_id, from, to, format))

struct Exported {
  std::optional<std::string> path;  // absent when the user cancelled
  size_t entries = 0;
};
BOOST_DESCRIBE_STRUCT(Exported, (), (path, entries))

Dialog export_dialog(const audit::exports::Report& report, const std::string& extension) {
  std::string name = report.workspace_name;
  // These characters separate parts of a path, so a workspace called "A/B: C" is offered as "A-B-
  // C".
  std::ranges::replace_if(
      name, [](char c) { return c == '/' || c == '\\' || c == ':'; }, '-');
  // The first ten characters of the export time go into the file name. The extension also gives
  // the filter its label, in capitals: "pdf" becomes "PDF".
  return {DialogKind::Save,
          "Export the audit log",
          "Audit log - " + name + " - " + report.exported_at.substr(0, 10) + "." + extension,
          {{text::ascii_upper(extension), {extension}}}};
}

// Refuses a bad format or range before anything is read, then builds the whole content in memory
// and only then asks where to put it. A failure to gather or render therefore comes before the
// dialog.
Exported audit_export(AppState& state, const ExportArgs& args) {
  const bool as_json = args.format == "json";
  if (!as_json && args.format != "pdf") throw AppError("audit.format", "Export as PDF or JSON.");
  const audit::exports::Range range{args.from, args.to};
  range.check();

  // The connection is needed only for gathering, so it is not held while the user decides on a
  // path. Payloads are gathered for JSON alone.
  const auto report = state.with_conn([&](db::Connection& conn) {
    return audit::exports::gather(conn, args.workspace_id, range, ids::now(), /*with_payloads=*/as_json);
  });
  const std::string content =
      as_json ? audit::exports::json(report) : std::string(chars_of(exports::audit_report::pdf(report)));
  const auto path = state.shell().ask(export_dialog(report, args.format));
  // No path means the user cancelled, which is not an error: nothing is written and the reply has
  // no path.
  if (path && !best_effort([&] { files::save(*path, bytes_of(content)); })) {
    throw AppError("audit.write", "The export could not be written there. Check the folder and try again.");
  }
  // The count is of what was gathered, so it is filled in even after a cancel.
  return {path, report.entries.size()};
}

}

void add_audit_commands(Dispatcher& dispatcher) {
  dispatcher.add("audit_list", audit_list);
  dispatcher.add("audit_get", audit_get);
  dispatcher.add("audit_verify", audit_verify);
  dispatcher.add("audit_export", audit_export);
}

}
