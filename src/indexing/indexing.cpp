/*
 * Finds the passages without a vector, has the service embed them in batches and stores the result
 * under the model's name. catch_up() goes on until a batch brings nothing, index_meaning() for a
 * few batches at most, and both work through embed_batch(). Vectors of different models cannot be
 * compared, so the model's name is read once at the start and each answer is checked against it.
 * The vault is taken to read a batch and again to store it, but not while the service works.
 */
#include "indexing/indexing.h"

#include "base/lists.h"
#include "db/embedding.h"

namespace quelmor::indexing {
namespace {

constexpr uint32_t kBatchSize = 64;
constexpr int kForegroundBatches = 4;
// Of an earlier model's vectors, a step's worth: a few milliseconds under the vault's lock.
constexpr uint32_t kOldVectorsAtATime = 500;

std::optional<std::string> model_of(const SidecarClient& service) {
  std::optional<std::string> model;
  best_effort([&] { model = service.health().embedder; });
  return model;
}

struct Batch {
  size_t passages = 0;  // 0 when there is nothing more to be had
  bool model_changed = false;
};

Batch embed_batch(AppState& state, const SidecarClient& service, const std::string& workspace_id,
                  const std::string& model) {
  const auto passages = state.with_conn(
      [&](db::Connection& conn) { return db::embedding::missing(conn, workspace_id, model, kBatchSize); });
  if (passages.empty()) return {};

  const auto answer = service.embed("passage", lists::map(passages, &Chunk::text_real));
  // The service changed models after its name was read. Storing these vectors under the old name
  // would mix two models, so the batch is dropped.
  if (answer.model != model) return {.model_changed = true};
  // The same passages would come back for ever.
  if (answer.vectors.empty()) return {};

  state.with_conn([&](db::Connection& conn) {
    conn.transaction([&] {
      // Passages beyond a short answer get no vector here, and so count as missing the next time.
      for (size_t i = 0; i < std::min(passages.size(), answer.vectors.size()); ++i) {
        db::embedding::insert(conn, workspace_id, passages[i].id, model, answer.vectors[i]);
      }
    });
  });
  return {passages.size()};
}

std::optional<documents::Meaning> embed_query(const SidecarClient& service,
                                              const std::optional<std::string>& model,
                                              std::string_view query) {
  std::optional<documents::Meaning> meaning;
  if (!model) return meaning;
  best_effort([&] {
    auto answer = service.embed("query", {std::string(query)});
    answer.vectors.resize(1);
    if (answer.model == *model) meaning = {*model, std::move(answer.vectors.front()), answer.threshold};
  });
  return meaning;
}

}

bool start(AppState& state, const std::string& workspace_id) {
  if (const auto run = state.folder_job(workspace_id); run && run->running) return false;
  const auto job = state.start_index_job(workspace_id);
  if (!job) return false;
  // Covers a task that was never queued; once the task runs, its own guard clears the flag however
  // it finishes.
  OnFailure never_started([&] { job->running = false; });
  state.tasks().run([&state, workspace_id, job] {
    const Background background;
    OnExit ended([&] { job->running = false; });
    best_effort([&] { catch_up(state, workspace_id, job->cancel.get_token()); });
  });
  return true;
}

CatchUpOutcome catch_up(AppState& state, const std::string& workspace_id, std::stop_token cancel,
                        const OnProgress& on_progress) try {
  const SameVault same_vault;
  const SidecarClient service = state.detector();
  const auto model = model_of(service);
  if (!model) return CatchUpOutcome::Unavailable;

  // Counting looks at every passage, so it is done only for someone who listens.
  const auto count = [&](db::Connection& conn) {
    return db::embedding::count_missing(conn, workspace_id, *model);
  };
  const uint64_t total = on_progress ? state.with_conn(count) : 0;
  // An earlier model's vectors are of no more use, and would take as much room again.
  const auto remove_old = [&](db::Connection& conn) {
    return db::embedding::remove_some_of_other_models(conn, workspace_id, *model, kOldVectorsAtATime);
  };
  // Each step takes the vault anew, so others get a turn and a cancel is heeded in between. 1,200
  // old vectors take steps of 500, 500 and 200, then one that finds none.
  do {
    if (cancel.stop_requested()) return CatchUpOutcome::Cancelled;
  } while (state.with_conn(remove_old) > 0);
  for (uint64_t done = 0;;) {
    // Passages added after the count can carry done past total: with 100 counted and 128 done, 128
    // of 128 is reported.
    if (on_progress) on_progress(done, std::max(done, total));
    if (cancel.stop_requested()) return CatchUpOutcome::Cancelled;
    const Batch batch = embed_batch(state, service, workspace_id, *model);
    // A changed model or an answer without vectors ends here too, not only a workspace with
    // nothing missing.
    if (batch.passages == 0) return CatchUpOutcome::Finished;
    done += batch.passages;
  }
} catch (const AppError& error) {
  if (error.code != locked_error().code) throw;
  return CatchUpOutcome::Locked;
}

std::optional<std::string> index_meaning(AppState& state, const SidecarClient& service,
                                         const std::string& workspace_id) try {
  const SameVault same_vault;
  const auto model = model_of(service);
  for (int i = 0; model && i < kForegroundBatches; ++i) {
    const Batch batch = embed_batch(state, service, workspace_id, *model);
    // The name read above is out of date, so the caller gets no model and embeds no question for
    // it.
    if (batch.model_changed) return std::nullopt;
    if (batch.passages == 0) break;
  }
  return model;
} catch (const AppError&) {
  return std::nullopt;
}

std::optional<documents::Meaning> question_meaning(AppState& state, const SidecarClient& service,
                                                   const std::string& workspace_id,
                                                   std::string_view question) {
  // The catch-up is an argument, so it finishes before the question is embedded. embed_query()
  // then compares the models once more, as the service may have changed in between.
  return embed_query(service, index_meaning(state, service, workspace_id), question);
}

// Asking for the service is inside the try as well, so its failure also gives an empty result.
std::optional<documents::Meaning> query_meaning(AppState& state, std::string_view query) try {
  const SidecarClient service = state.detector();
  return embed_query(service, model_of(service), query);
} catch (const AppError&) {
  return std::nullopt;
}

}
