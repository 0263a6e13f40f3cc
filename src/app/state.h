// The one object that all commands and background jobs share. Any thread may call any member.
#pragma once

#include <atomic>
#include <map>
#include <stop_token>

#include "app/jobs.h"
#include "app/shell.h"
#include "base/clock.h"
#include "base/fair_mutex.h"
#include "base/guarded.h"
#include "base/task_pool.h"
#include "settings/settings.h"
#include "sidecar/slot.h"
#include "vault/vault.h"

namespace quelmor {

// While one lives, what its thread does is not the user's activity, and keeps no vault from locking.
class Background {
 public:
  Background() : before_(std::exchange(active_, true)) {}
  Background(const Background&) = delete;
  ~Background() { active_ = before_; }

  static bool active() { return active_; }

 private:
  static inline thread_local bool active_ = false;
  bool before_;
};

// One opening of one vault. A copy opened elsewhere is another vault, and the same vault opened again is
// another opening.
struct VaultMark {
  std::string id;
  fs::path folder;
  uint64_t opening = 0;
};

// For work of several steps. While one lives, its thread keeps to the opening of its first step, or to the
// one it is given: should the vault lock, or the user open another vault meanwhile, even a copy or the same
// again, further steps find the vault locked.
class SameVault {
 public:
  SameVault() {
    if (!outermost_) outermost_ = this;
  }
  // For work that a task carries on in another thread: `kept` of the thread that started it.
  explicit SameVault(std::optional<VaultMark> mark) : SameVault() {
    if (outermost_ == this) mark_ = std::move(mark);
  }
  SameVault(const SameVault&) = delete;
  ~SameVault() {
    if (outermost_ == this) outermost_ = nullptr;
  }

  // What this thread keeps to; none before its first step, or outside a SameVault.
  static std::optional<VaultMark> kept() { return outermost_ ? outermost_->mark_ : std::nullopt; }
  static bool admits(const vault::Vault& vault, uint64_t opening);

 private:
  static inline thread_local SameVault* outermost_ = nullptr;
  std::optional<VaultMark> mark_;
};

// What only tests change.
struct AppOptions {
  const Clock* clock = &Clock::system();
  vault::Costs seal_costs = vault::kDefaultCosts;
};

class AppState {
 public:
  explicit AppState(Shell& shell, AppOptions options = {});
  // Locks the vault, which ends every job, and waits for the tasks.
  ~AppState();

  Shell& shell() const { return shell_; }
  const AppOptions& options() const { return options_; }
  // Runs commands, answer streams and background jobs.
  TaskPool& tasks() { return tasks_; }

  // Records the user's activity.
  void touch();
  Instant last_activity() const { return last_activity_; }

  // These record activity, then run the step under the vault's lock, or throw "vault.locked". All
  // database work waits meanwhile, so a step never waits for a dialog, the network or another task.
  auto with_vault(auto&& step) {
    touch();
    auto slot = vault_.lock();
    if (!slot->vault || !SameVault::admits(*slot->vault, slot->opening)) throw locked_error();
    return step(*slot->vault);
  }
  auto with_conn(auto&& step) {
    return with_vault([&](vault::Vault& vault) { return step(vault.conn()); });
  }
  // For work too long to keep the lock: runs `step` on the open vault again and again, each time under the
  // lock, until it answers true. Others take their turn between two steps, so a step must be short (see
  // StepBudget). Should the vault lock or change meanwhile, this throws "vault.locked", leaving the work as
  // the last step left it.
  void in_steps(auto&& step) {
    const SameVault same_vault;
    while (!with_vault(step)) {
    }
  }
  Sensitivity sensitivity();

  // Locks the vault that was open before, as `lock_vault` does. Returns once what the vault's last run left
  // half done is finished, or a lock has come between its steps.
  void set_vault(vault::Vault vault);
  // Also cancels every answer stream. Background jobs end at their next step.
  void lock_vault();

  // The open vault's folder, and its id (or "vault.locked"). Neither records activity.
  std::optional<fs::path> status() const;
  // What the open vault cannot do, as a sentence for the user.
  std::optional<std::string> notice() const;
  std::string vault_id() const;

  // A conversation made in this opening. Should it still have no message when the vault locks, it goes:
  // a question that never left leaves no empty chat behind.
  void note_new_conversation(std::string workspace_id, std::string id);

  // Answer streams, by the id of the answer's message. An unknown id is no error.
  void register_stream(const std::string& id, std::stop_source stop);
  void cancel_stream(const std::string& id);
  void finish_stream(const std::string& id);

  // Null while such a job of the workspace is running.
  std::shared_ptr<IndexJob> start_index_job(const std::string& workspace_id);
  std::shared_ptr<FolderJob> start_folder_job(const std::string& workspace_id);
  bool indexing(const std::string& workspace_id) const;
  // The last one, running or finished; null when there was none.
  std::shared_ptr<FolderJob> folder_job(const std::string& workspace_id) const;
  void finish_folder_job(FolderJob& job, auto&& announce) { folder_jobs_.finish(job, announce); }

  // A client of the detection service, which the first caller starts and waits for, and which a caller
  // after it has stopped starts again. Never call it, or the client, inside a step under the vault's lock.
  sidecar::SidecarClient detector() { return detector_.client(runner_file(), !Background::active()); }
  // For tests: a stub in place of the service.
  void use_detector(sidecar::SidecarClient client) { detector_.use(std::move(client)); }

  // Where the detection service notes how it runs on this machine.
  void set_runner_file(fs::path path) { *runner_file_.lock() = std::move(path); }
  std::optional<fs::path> runner_file() const { return *runner_file_.lock(); }

  // Lets one recovery key be made for that vault without the passphrase. Asking uses the grant up.
  void grant_recovery_key(std::string vault_id) { *recovery_grant_.lock() = std::move(vault_id); }
  bool take_recovery_key_grant(std::string_view vault_id);

  std::atomic<uint32_t> auto_lock_minutes = settings::kDefaultAutoLockMinutes;

 private:
  void cancel_streams();
  void remove_unsent_conversations(vault::Vault& vault);

  Shell& shell_;
  const AppOptions options_;
  std::atomic<Instant> last_activity_;
  struct Slot {
    std::optional<vault::Vault> vault;
    uint64_t opening = 0;  // counts the vaults installed
  };
  // Fair, or a caller that takes it step after step could keep a lock waiting until it is done.
  Guarded<Slot, FairMutex> vault_;
  Guarded<std::map<std::string, std::stop_source>> streams_;
  Guarded<std::vector<std::pair<std::string, std::string>>> new_conversations_;  // workspace, conversation
  JobRegistry<IndexJob> index_jobs_;
  JobRegistry<FolderJob> folder_jobs_;
  sidecar::Slot detector_;
  Guarded<std::optional<fs::path>> runner_file_;
  Guarded<std::optional<std::string>> recovery_grant_;
  TaskPool tasks_;  // last, so that its tasks end before anything that they use
};

}
