#include "app/state.h"

#include "app/upkeep.h"
#include "audit/audit.h"
#include "db/conversation.h"

namespace quelmor {

bool SameVault::admits(const vault::Vault& vault, uint64_t opening) {
  if (!outermost_) return true;
  auto& first = outermost_->mark_;
  if (!first) first = VaultMark{vault.id(), vault.folder(), opening};
  return first->opening == opening && first->id == vault.id() && first->folder == vault.folder();
}

AppState::AppState(Shell& shell, AppOptions options)
    : shell_(shell),
      options_(options),
      last_activity_(options.clock->monotonic()),
      detector_(*options.clock) {}

AppState::~AppState() {
  lock_vault();
}

void AppState::touch() {
  if (!Background::active()) last_activity_ = options_.clock->monotonic();
}

Sensitivity AppState::sensitivity() {
  return with_conn(settings::sensitivity);
}

void AppState::set_vault(vault::Vault vault) {
  uint32_t minutes = settings::kDefaultAutoLockMinutes;
  best_effort([&] { minutes = settings::get(vault.conn()).auto_lock_minutes; });

  upkeep::Unfinished unfinished;
  std::optional<VaultMark> mark;
  {
    // All under the lock, or the auto-lock could find the new vault with the old one's idle time.
    auto slot = vault_.lock();
    if (slot->vault) {
      // Every stream is the old vault's: they were registered under the lock.
      cancel_streams();
      remove_unsent_conversations(*slot->vault);
      slot->vault.reset();
      shell_.forget_vault();
    }
    // Nothing can send in the new vault before it is installed, so a request there without an outcome never
    // ended: the program was killed while its answer came, or another vault took this one's place.
    best_effort([&] { audit::record_interrupted(vault.conn()); });
    best_effort([&] { unfinished = upkeep::unfinished(vault.conn()); });
    mark = VaultMark{vault.id(), vault.folder(), ++slot->opening};
    slot->vault.emplace(std::move(vault));
    auto_lock_minutes = minutes;
    touch();
  }
  // A deletion that a crash cut short promised that nothing of what it deleted stays: what is left of it
  // goes before the vault is handed over, in steps that a lock may come between, which leaves the rest to
  // the next open.
  const SameVault same_vault(*mark);
  best_effort([&] { upkeep::finish(*this, unfinished); });
  tasks_.run([this, mark] {
    const SameVault same(mark);
    upkeep::cache_vectors(*this);
  });
}

void AppState::cancel_streams() {
  for (auto& [id, stop] : std::exchange(*streams_.lock(), {})) stop.request_stop();
}

void AppState::note_new_conversation(std::string workspace_id, std::string id) {
  new_conversations_.lock()->emplace_back(std::move(workspace_id), std::move(id));
}

void AppState::remove_unsent_conversations(vault::Vault& vault) {
  for (const auto& [workspace_id, id] : std::exchange(*new_conversations_.lock(), {})) {
    best_effort([&] { db::conversation::remove_if_empty(vault.conn(), workspace_id, id); });
  }
}

void AppState::lock_vault() {
  cancel_streams();
  {
    auto slot = vault_.lock();
    if (slot->vault) remove_unsent_conversations(*slot->vault);
    slot->vault.reset();
    recovery_grant_.lock()->reset();
    // Again, for a stream that was registered while this waited for the vault.
    cancel_streams();
  }
  // What the detection service was given of the vault goes with it, and so does any reading that it does.
  detector_.end();
  shell_.forget_vault();
}

std::optional<fs::path> AppState::status() const {
  auto slot = vault_.lock();
  return slot->vault ? std::optional(slot->vault->folder()) : std::nullopt;
}

std::optional<std::string> AppState::notice() const {
  auto slot = vault_.lock();
  return slot->vault ? slot->vault->notice() : std::nullopt;
}

std::string AppState::vault_id() const {
  auto slot = vault_.lock();
  if (!slot->vault) throw locked_error();
  return slot->vault->id();
}

void AppState::register_stream(const std::string& id, std::stop_source stop) {
  streams_.lock()->insert_or_assign(id, std::move(stop));
}

void AppState::cancel_stream(const std::string& id) {
  if (auto stream = streams_.lock()->extract(id)) stream.mapped().request_stop();
}

void AppState::finish_stream(const std::string& id) {
  streams_.lock()->erase(id);
}

std::shared_ptr<IndexJob> AppState::start_index_job(const std::string& workspace_id) {
  return index_jobs_.start(workspace_id);
}

bool AppState::indexing(const std::string& workspace_id) const {
  const auto job = index_jobs_.find(workspace_id);
  return job && job->running;
}

std::shared_ptr<FolderJob> AppState::start_folder_job(const std::string& workspace_id) {
  return folder_jobs_.start(workspace_id);
}

std::shared_ptr<FolderJob> AppState::folder_job(const std::string& workspace_id) const {
  return folder_jobs_.find(workspace_id);
}

bool AppState::take_recovery_key_grant(std::string_view vault_id) {
  return std::exchange(*recovery_grant_.lock(), std::nullopt) == vault_id;
}

}
