// Background jobs, of which a workspace runs at most one of each kind.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <stop_token>
#include <string>

#include "base/guarded.h"
#include "base/scope.h"
#include "models/progress.h"

namespace quelmor {

// Shared by the registry and the task, which clears `running` when it ends.
struct Job {
  std::stop_source cancel;
  std::atomic<bool> running = true;
};

struct IndexJob : Job {};

struct FolderJob : Job {
  Guarded<std::optional<Progress>> progress;  // the last that was emitted
};

template <std::derived_from<Job> Kind>
class JobRegistry {
 public:
  // Null while the workspace's last job is still running.
  std::shared_ptr<Kind> start(const std::string& workspace_id) {
    auto jobs = jobs_.lock();
    auto& job = (*jobs)[workspace_id];
    if (job && job->running) return nullptr;
    return job = std::make_shared<Kind>();
  }

  // The workspace's last job, running or finished; null when it had none.
  std::shared_ptr<Kind> find(const std::string& workspace_id) const {
    auto jobs = jobs_.lock();
    const auto found = jobs->find(workspace_id);
    return found == jobs->end() ? nullptr : found->second;
  }

  // Ends the job and says so in one step: whoever hears of it can start the next, whose news comes later.
  void finish(Kind& job, auto&& announce) {
    const auto held = jobs_.lock();
    OnExit ended([&] { job.running = false; });
    announce();
  }

 private:
  Guarded<std::map<std::string, std::shared_ptr<Kind>>> jobs_;
};

}
