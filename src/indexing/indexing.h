// Keeps a vector for every passage of a workspace, for search by meaning. The local detection service makes
// them from the text as written. Call none of this under the vault's lock.
#pragma once

#include <functional>

#include "app/state.h"
#include "documents/scoring.h"

namespace quelmor::indexing {

using sidecar::SidecarClient;

// Starts the workspace's background job, whose failures are dropped. False while one runs already, or a
// folder run does, which ends by indexing.
bool start(AppState& state, const std::string& workspace_id);

enum class CatchUpOutcome { Finished, Unavailable, Cancelled, Locked };

// Told once the passages without a vector are counted, and after each batch.
using OnProgress = std::function<void(uint64_t done, uint64_t total)>;

// Embeds the passages that lack a vector, until none is left or the service answers with no vectors of its
// model. `Unavailable` is a service without a model or without health. Any other failure is thrown.
CatchUpOutcome catch_up(AppState& state, const std::string& workspace_id, std::stop_token cancel,
                        const OnProgress& on_progress = {});

// The next three never fail: without an answer, search goes by words alone.

// A catch-up short enough to wait for, of at most 256 passages. Gives the service's model.
std::optional<std::string> index_meaning(AppState& state, const SidecarClient& service,
                                         const std::string& workspace_id);

// For a question about the workspace's documents, after that short catch-up.
std::optional<documents::Meaning> question_meaning(AppState& state, const SidecarClient& service,
                                                   const std::string& workspace_id,
                                                   std::string_view question);

// For a search, which waits for no passage.
std::optional<documents::Meaning> query_meaning(AppState& state, std::string_view query);

}
