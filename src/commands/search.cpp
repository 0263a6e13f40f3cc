// Finding documents, and the index of meanings behind it.
#include "base/text.h"
#include "commands/areas.h"
#include "commands/started.h"
#include "commands/workspace_args.h"
#include "db/chunk.h"
#include "db/embedding.h"
#include "db/workspace.h"
#include "documents/find.h"
#include "indexing/indexing.h"

namespace quelmor::commands {
namespace {

constexpr size_t kUsualHits = 20;
constexpr size_t kMostHits = 100;

struct FindArgs : WorkspaceArgs {
  std::string query;
  std::optional<size_t> limit;
};
BOOST_DESCRIBE_STRUCT(FindArgs, (WorkspaceArgs), (query, limit))

std::vector<documents::Found> document_find(AppState& state, const FindArgs& args) {
  const std::string_view query = text::trim(args.query);
  if (query.empty()) return {};
  const auto meaning = indexing::query_meaning(state, query);
  const size_t limit = std::min(args.limit.value_or(kUsualHits), kMostHits);
  return state.with_conn([&](db::Connection& conn) {
    return documents::find_documents(conn, args.workspace_id, query, meaning, limit);
  });
}

Started search_index(AppState& state, const WorkspaceArgs& args) {
  state.with_conn([&](db::Connection& conn) { db::workspace::require(conn, args.workspace_id); });
  return {indexing::start(state, args.workspace_id)};
}

struct SearchArgs {
  std::optional<std::string> workspace_id;
};
BOOST_DESCRIBE_STRUCT(SearchArgs, (), (workspace_id))

struct SearchStatus {
  std::optional<std::string> model;
  std::optional<std::string> runner;
  std::optional<uint32_t> indexed;  // passages; given for a workspace, when there is a model
  std::optional<uint32_t> total;
  bool indexing = false;
  std::optional<std::string> names_model;  // what the detection service runs beside its rules, if anything
};
BOOST_DESCRIBE_STRUCT(SearchStatus, (), (model, runner, indexed, total, indexing, names_model))

SearchStatus search_status(AppState& state, const std::optional<SearchArgs>& args) {
  const Background refresh;  // the page asks by itself for as long as indexing lasts
  const auto health = state.detector().health();
  SearchStatus status{.model = health.embedder, .runner = health.runner, .names_model = health.names_model};
  if (!args || !args->workspace_id) return status;

  // Before the counts, so that "not indexing" never comes with those of an unfinished job.
  const std::string& workspace_id = *args->workspace_id;
  status.indexing = state.indexing(workspace_id);
  if (!status.model) return status;
  state.with_conn([&](db::Connection& conn) {
    status.total = db::chunk::count(conn, workspace_id);
    status.indexed = *status.total - db::embedding::count_missing(conn, workspace_id, *status.model);
  });
  return status;
}

}

void add_search_commands(Dispatcher& dispatcher) {
  dispatcher.add("document_find", document_find);
  dispatcher.add("search_index", search_index);
  dispatcher.add("search_status", search_status);
}

}
