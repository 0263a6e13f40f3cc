#include "app/state.h"

#include "app/upkeep.h"
#include "audit/audit.h"

namespace quelmor {

bool SameVault::admits(const vault::Vault& vault) {
  if (!outermost_) return true;
  auto& first = outermost_->id_and_folder_;
  if (!first) first.emplace(vault.id(), vault.folder());
  return first->first == vault.id() && first->second == vault.folder();
}

AppState::AppState(Shell& shell, AppOptions options)
    : shell_(shell), options_(options), last_activity_(options.clock->monotonic()) {}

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

  // All under the lock, or the auto-lock could find the new vault with the old one's idle time.
  auto slot = vault_.lock();
  if (*slot) shell_.forget_vault();
  slot->reset();
  // Nothing can send in the new vault before it is installed, so a request there without an outcome never
  // ended: the program was killed while its answer came, or another vault took this one's place.
  best_effort([&] { audit::record_interrupted(vault.conn()); });
  slot->emplace(std::move(vault));
  auto_lock_minutes = minutes;
  touch();
  tasks_.run([this] { best_effort([&] { upkeep::finish_pending(*this); }); });
}

void AppState::lock_vault() {
  const auto cancel_streams = [&] {
    for (auto& [id, stop] : std::exchange(*streams_.lock(), {})) stop.request_stop();
  };
  cancel_streams();
  {
    auto slot = vault_.lock();
    slot->reset();
    recovery_grant_.lock()->reset();
    // Again, for a stream that was registered while this waited for the vault.
    cancel_streams();
  }
  shell_.forget_vault();
}

std::optional<fs::path> AppState::status() const {
  auto slot = vault_.lock();
  return *slot ? std::optional((*slot)->folder()) : std::nullopt;
}

std::string AppState::vault_id() const {
  auto slot = vault_.lock();
  if (!*slot) throw locked_error();
  return (*slot)->id();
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
