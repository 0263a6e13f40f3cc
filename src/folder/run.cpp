/*
 * Runs one synchronisation of a workspace with its folder as a background task. start() checks the
 * link, claims the job and queues a Run, which scans and plans, reads the files one by one, then
 * indexes the passages. Reading and indexing each return a reason to stop or nothing, and the
 * first reason ends the run. The figures gather in progress_, and emit() copies them to the job
 * and sends them to the shell.
 */
#include "folder/run.h"

#include "base/ids.h"
#include "db/chunk.h"
#include "db/document.h"
#include "db/folder.h"
#include "documents/original.h"
#include "folder/plan.h"
#include "indexing/indexing.h"
#include "ingest/ingest.h"
#include "platform/crypto.h"

namespace quelmor::folder {
namespace {

db::folder::Folder link_of(AppState& state, const std::string& workspace_id) {
  const auto link =
      state.with_conn([&](db::Connection& conn) { return db::folder::get(conn, workspace_id); });
  if (!link) throw AppError("folder.none", "This workspace has no documents folder.");
  return *link;
}

enum class ReadOutcome { Added, Updated, Unchanged };

ReadOutcome read_one(AppState& state, const std::string& workspace_id, const Work& work, bool keep_copies) {
  const SecretBytes bytes =
      documents::read_file(work.file.abs_path, {"folder.unreadable", "The file could not be opened."});
  const documents::SourceFile source{work.file.rel_path,
                                     crypto::sha256_hex(bytes.expose(SecretAccess::granted())),
                                     work.file.modified, work.file.modified_ns};

  // Same bytes under a new time: storing that time is enough, and lets the next plan count the
  // file as unchanged without opening it. A reread is expected to have the same hash, so it must
  // not end here, or its text would never be made again.
  if (work.earlier && !work.reread && work.earlier->source_hash == source.hash) {
    state.with_conn([&](db::Connection& conn) {
      db::document::set_source_modified(conn, workspace_id, work.earlier->id, source.modified,
                                        source.modified_ns);
    });
    return ReadOutcome::Unchanged;
  }
  documents::NewFile file{work.file.name(), bytes.expose(SecretAccess::granted()), keep_copies, source};
  if (work.earlier) file.replaces = work.earlier->id;
  ingest::ingest(state, workspace_id, file);
  return work.earlier ? ReadOutcome::Updated : ReadOutcome::Added;
}

class Run {
 public:
  Run(AppState& state, std::string workspace_id, FolderJob& job)
      : state_(state), workspace_id_(std::move(workspace_id)), job_(job), progress_{workspace_id_} {}

  void operator()() {
    const Background background;
    const SameVault same_vault;
    try {
      progress_.stopped = synchronise();
    } catch (...) {
      // Starts afresh, so a run that ends in an exception reports its message without the counts
      // and lists gathered so far.
      progress_ = {.workspace_id = workspace_id_, .stopped = current_error().message};
    }
    progress_.phase = progress_.stopped ? Phase::Stopped : Phase::Done;
    progress_.current.reset();
    state_.finish_folder_job(job_, [&] { emit(); });
  }

 private:
  // Why a step ended the run early, if it did.
  using Stop = std::optional<std::string>;

  Stop synchronise() {
    emit();
    const auto link = link_of(state_, workspace_id_);
    if (const Stop stop = read_files(make_plan(link.path), link.keep_copies)) return stop;
    if (const Stop stop = index()) return stop;
    // Read a document at a time, the index is left in pieces, in each of which every search looks up its
    // words.
    if (state_.with_conn(db::chunk::owe_merge_if_in_pieces)) {
      state_.in_steps([](const vault::Vault& vault) { return db::chunk::merge_index_some(vault.conn()); });
    }
    // Reached only when no step stopped the run, so a cancelled or locked one does not count as a
    // check.
    state_.with_conn(
        [&](db::Connection& conn) { db::folder::mark_checked(conn, workspace_id_, ids::now()); });
    return std::nullopt;
  }

  std::vector<Work> make_plan(const fs::path& root) {
    Scan scanned = scan(root);
    Plan planned = state_.with_conn([&](db::Connection& conn) { return plan(conn, workspace_id_, scanned); });
    progress_.skipped = std::move(scanned.skipped);
    progress_.missing = std::move(planned.missing);
    // The plan's count, to which count() later adds the files whose bytes proved the same: 40 here
    // and 3 of those make 43.
    progress_.unchanged = planned.unchanged;
    return std::move(planned.work);
  }

  Stop read_files(const std::vector<Work>& files, bool keep_copies) {
    progress_.phase = Phase::Reading;
    progress_.total = files.size();
    emit();
    for (const Work& work : files) {
      if (job_.cancel.stop_requested()) return "cancelled";
      progress_.current = work.file.name();
      emit();
      try {
        count(read_one(state_, workspace_id_, work, keep_copies));
      } catch (...) {
        const AppError error = current_error();
        // A vault that is locked or failing would fail the next files too, so it ends the run. Any
        // other error is listed with the file's name, and that file still counts as done.
        if (error.code == locked_error().code) return "locked";
        if (error.code.starts_with("vault.")) return error.message;
        progress_.failed.push_back({work.file.name(), error.message});
      }
      ++progress_.done;
    }
    progress_.current.reset();
    return std::nullopt;
  }

  void count(ReadOutcome outcome) {
    progress_.added += outcome == ReadOutcome::Added;
    progress_.updated += outcome == ReadOutcome::Updated;
    progress_.unchanged += outcome == ReadOutcome::Unchanged;
  }

  Stop index() {
    const auto outcome = indexing::catch_up(state_, workspace_id_, job_.cancel.get_token(),
                                            [&](uint64_t done, uint64_t total) {
                                              // From here on, done and total count passages
                                              // instead of files.
                                              progress_.phase = Phase::Indexing;
                                              progress_.done = done;
                                              progress_.total = total;
                                              emit();
                                            });
    // Unavailable passes like Finished, so a run without the service still ends as done.
    if (outcome == indexing::CatchUpOutcome::Cancelled) return "cancelled";
    if (outcome == indexing::CatchUpOutcome::Locked) return "locked";
    return std::nullopt;
  }

  void emit() {
    *job_.progress.lock() = progress_;
    state_.shell().emit("folder-progress", json::encode(progress_));
  }

  AppState& state_;
  const std::string workspace_id_;
  FolderJob& job_;
  Progress progress_;
};

}

bool start(AppState& state, const std::string& workspace_id) {
  // Called for its throw alone, so that "folder.none" reaches the caller and not the background
  // run.
  link_of(state, workspace_id);
  const auto job = state.start_folder_job(workspace_id);
  if (!job) return false;
  // Without this, a task that could not be queued would leave the job marked as running.
  OnFailure never_started([&] { job->running = false; });
  // The task has its own copies of the id and the job, for it can outlive this call. The state is
  // held by reference and has to outlive the task.
  state.tasks().run([&state, workspace_id, job] { Run(state, workspace_id, *job)(); });
  return true;
}

}
