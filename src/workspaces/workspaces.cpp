/*
 * Creates, changes and deletes workspaces, checking names and colours before they are stored. A
 * change is compared with the stored policy, and each loosening found becomes a sentence in an
 * audit entry that is committed with it. Deletion runs in steps: begin_removal checks the typed
 * name, marks the workspace pending and deletes what its budget allows, and as long as the result
 * is false remove_some has to be called again. The files go after the transaction that removed the
 * last rows.
 */
#include "workspaces/workspaces.h"

#include "audit/audit.h"
#include "base/ids.h"
#include "base/lists.h"
#include "base/text.h"
#include "db/chunk.h"
#include "db/provider.h"
#include "db/workspace.h"
#include "vault/blobs.h"

namespace quelmor::workspaces {
namespace {

constexpr size_t kLongestName = 80;

// True once the row is gone.
bool remove_rows(db::Connection& conn, db::Id id, const StepBudget& budget) {
  // Chunks go first, since the second call runs only when the first finds nothing more to delete.
  // The budget is looked at after a batch, so that even a spent one lets every call make progress.
  // The workspace's own row goes last, once both calls report nothing left, so an unfinished
  // removal still has its row.
  while (db::chunk::delete_some_for_workspace(conn, id) > 0 ||
         db::workspace::remove_some_rows(conn, id) > 0) {
    if (budget.spent()) return false;
  }
  db::workspace::remove(conn, id);
  return true;
}

// Once the rows are committed. Before anything that can fail: with the rows gone, nothing could ever remove
// these files.
bool then_remove_files(const vault::Vault& vault, db::Id id, bool rows_gone) {
  if (rows_gone) vault::blobs::remove_workspace(vault.folder(), id);
  return rows_gone;
}

// Returns the trimmed name. A match with `own_id` is no clash, so a workspace can be saved under
// the name it already has; create() passes its new id, and any match is then another workspace.
std::string valid_name(db::Connection& conn, std::string_view name, db::Id own_id) {
  name = text::trim(name);
  if (name.empty()) throw AppError("workspace.name", "A workspace needs a name.");
  if (text::count_chars(name) > kLongestName)
    throw AppError("workspace.name", "Keep the name under 80 characters.");
  if (const auto other = db::workspace::find_by_name(conn, name); other && other->id != own_id) {
    throw AppError("workspace.name_taken", "There is already a workspace with that name.");
  }
  return std::string(name);
}

// Wants a hash sign and six hex digits, and returns them in upper case: "#1a2b3c" becomes
// "#1A2B3C".
std::string valid_colour(std::string_view colour) {
  colour = text::trim(colour);
  if (colour.size() != 7 || colour.front() != '#' || !from_hex(colour.substr(1))) {
    throw AppError("workspace.colour", "That colour is not valid.");
  }
  return text::ascii_upper(colour);
}

// An empty list stands for any provider, so nothing is looser than an empty `before`, and emptying
// a filled list is the widest step. Otherwise each new provider id gets a sentence: going from {p}
// to {p, q} reports q alone, and going from {p, q} to {p} reports nothing.
std::vector<std::string> providers_let_in(db::Connection& conn, const Policy& before, const Policy& after) {
  if (before.allowed_providers.empty()) return {};
  if (after.allowed_providers.empty()) return {"any provider allowed (was a list)"};
  std::vector<std::string> sentences;
  for (const AllowedProvider& allowed : after.allowed_providers) {
    if (lists::contains(before.allowed_providers, allowed.provider_id, &AllowedProvider::provider_id))
      continue;
    const auto provider = db::provider::get(conn, allowed.provider_id);
    sentences.push_back((provider ? provider->name : "a provider") + " allowed");
  }
  return sentences;
}

// Gets the workspace as changed, so a rename in the same change is audited under the new name.
void audit_loosening(db::Connection& conn, const Workspace& workspace,
                     const std::vector<std::string>& sentences) {
  const json::Object payload{
      {"changes", json::encode(sentences)}, {"event", "policy_loosened"}, {"workspace", workspace.name}};
  audit::write(conn, {.workspace_id = workspace.id,
                      .payload_sent = json::dump(payload),
                      .status = AuditStatus::Policy,
                      .status_reason = text::join(sentences, "; ")});
}

}

Workspace create(db::Connection& conn, std::string_view name, std::string_view colour, Policy policy) {
  Workspace workspace{.id = ids::new_id(), .policy = std::move(policy), .created_at = ids::now()};
  workspace.name = valid_name(conn, name, workspace.id);
  workspace.colour = valid_colour(colour);
  db::workspace::insert(conn, workspace);
  return workspace;
}

Workspace update(db::Connection& conn, db::Id id, const Change& change) {
  const Workspace before = db::workspace::require(conn, id);
  Workspace after = before;
  if (change.name) {
    // Compared after trimming, so a change that sends the Personal workspace's own name along with
    // a new colour is let through.
    if (before.name == vault::kPersonalWorkspace && text::trim(*change.name) != before.name) {
      throw AppError("workspace.personal", "The Personal workspace keeps its name.");
    }
    after.name = valid_name(conn, *change.name, id);
  }
  if (change.colour) after.colour = valid_colour(*change.colour);
  if (change.policy) after.policy = *change.policy;

  // The audit entry and the policy commit or fail together. If the change has no policy, both
  // sides are equal and nothing is audited.
  conn.transaction([&] {
    const auto sentences = loosened(conn, before.policy, after.policy);
    if (!sentences.empty()) audit_loosening(conn, after, sentences);
    db::workspace::update(conn, after);
  });
  return after;
}

bool begin_removal(const vault::Vault& vault, db::Id id, std::string_view confirm_name,
                   const StepBudget& budget) {
  db::Connection& conn = vault.conn();
  const bool gone = conn.transaction([&] {
    const Workspace workspace = db::workspace::require(conn, id);
    if (workspace.name == vault::kPersonalWorkspace) {
      throw AppError("workspace.undeletable", "The Personal workspace cannot be deleted.");
    }
    if (text::trim(confirm_name) != workspace.name) {
      throw AppError("workspace.confirm", "Type the workspace name exactly to delete it.");
    }
    // Marked in the same transaction as the first deletions, so a workspace that has lost rows is
    // never left unmarked. A wrong name throws before this point and changes nothing.
    db::workspace::set_pending(conn, id);
    return remove_rows(conn, id, budget);
  });
  return then_remove_files(vault, id, gone);
}

// Checks neither the name nor the pending mark: begin_removal must have run for this id.
bool remove_some(const vault::Vault& vault, db::Id id, const StepBudget& budget) {
  db::Connection& conn = vault.conn();
  return then_remove_files(vault, id, conn.transaction([&] { return remove_rows(conn, id, budget); }));
}

std::vector<std::string> loosened(db::Connection& conn, const Policy& before, const Policy& after) {
  std::vector<std::string> sentences;
  const auto say = [&](const auto&... parts) { sentences.push_back(text::concat(parts...)); };

  if (before.local_only && !after.local_only) say("local-only turned off");
  lists::append(sentences, providers_let_in(conn, before, after));
  if (!before.describe_tokens && after.describe_tokens) say("placeholder descriptions turned on");
  if (after.tier_ceiling > before.tier_ceiling) {
    say("document sharing ceiling raised from ", before.tier_ceiling, " to ", after.tier_ceiling);
  }
  if (after.hosted_tools > before.hosted_tools) say("more provider-hosted tools allowed");
  // The order of the arguments gives the direction: what `before` had and `after` lacks. Going
  // from {A, B} to {B} reports A, and switching a category on reports nothing.
  if (const auto off = lists::without(before.detection_categories, after.detection_categories);
      !off.empty()) {
    say("detection turned off for: ", text::join(off, ", "));
  }
  // The other way round, as here an added term is what protects less. Only the number is told, so
  // swapping one term for another reports 1 added.
  if (const size_t added = lists::without(after.never_replace, before.never_replace).size()) {
    say(added, " never-replace term(s) added");
  }
  if (const size_t removed = lists::without(before.always_replace, after.always_replace).size()) {
    say(removed, " always-replace term(s) removed");
  }
  return sentences;
}

}
