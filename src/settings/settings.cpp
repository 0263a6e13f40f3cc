/*
 * Keeps the app's settings as one stored text per field and merges the global terms into a
 * workspace's policy. `get` lays stored values over the defaults; `set` checks the changes against
 * that state, then stores the result together with audit entries for whatever became looser. The
 * `stored_form` and `load` overloads must mirror each other, as each field goes out through one
 * and comes back through the other.
 */
#include "settings/settings.h"

#include <set>

#include "audit/audit.h"
#include "base/lists.h"
#include "base/text.h"
#include "db/setting.h"
#include "db/workspace.h"

namespace quelmor::settings {
namespace {

using Terms = std::vector<std::string>;

// The refusal in `changed` spells these out, so the two must change together.
constexpr std::array kAutoLockChoices{5u, 15u, 30u, 60u};
// A setting's key is the name of its field. Texts and words are stored as they are, the rest as JSON.
std::string stored_form(const std::string& text) {
  return text;
}
template <Worded Choice>
std::string stored_form(const Choice& choice) {
  return std::string(to_word(choice));
}
// Taken only where neither overload above fits. `load` has no such fallback: a field of a new type
// needs its own.
std::string stored_form(const auto& value) {
  return json::write(value);
}

void load(std::string& text, std::string_view stored) {
  text = stored;
}
template <Worded Choice>
void load(Choice& choice, std::string_view stored) {
  // An unknown word leaves the default in place.
  choice = from_word<Choice>(stored).value_or(choice);
}
void load(uint32_t& number, std::string_view stored) {
  // The comparison counts as 0 or 1, so it skips just one leading plus sign: "+30" is read as 30.
  number = text::to_number<uint32_t>(stored.substr(stored.starts_with('+'))).value_or(number);
}
void load(Terms& terms, std::string_view stored) {
  // A list that can't be read becomes empty.
  terms = json::read_or<Terms>(stored, {});
}

// No choice means no change, while a choice outside `allowed` throws before the setting is
// touched.
template <class T>
void choose(T& setting, const std::optional<T>& choice, const auto& allowed, const AppError& refusal) {
  if (!choice) return;
  if (!lists::contains(allowed, *choice)) throw refusal;
  setting = *choice;
}
template <Worded Choice>
void choose(Choice& setting, const std::optional<std::string>& word, const AppError& refusal) {
  if (!word) return;
  const auto choice = from_word<Choice>(*word);
  if (!choice) throw refusal;
  setting = *choice;
}

// Works on a copy, so a refusal halfway through leaves the caller's settings as they were.
Settings changed(Settings settings, const Changes& changes) {
  choose(settings.auto_lock_minutes, changes.auto_lock_minutes, kAutoLockChoices,
         {"settings.auto_lock", "Choose 5, 15, 30 or 60 minutes."});
  choose(settings.palette, changes.palette, {"settings.palette", "That palette does not exist."});
  choose(settings.theme, changes.theme, {"settings.theme", "Choose system, light or dark."});
  choose(settings.sensitivity, changes.sensitivity,
         {"settings.sensitivity", "Sensitivity is low, standard or high."});
  if (changes.global_always_replace) settings.global_always_replace = clean(*changes.global_always_replace);
  if (changes.global_never_replace) settings.global_never_replace = clean(*changes.global_never_replace);
  if (changes.last_workspace_id) settings.last_workspace_id = *changes.last_workspace_id;
  return settings;
}

// These settings reach into every workspace, so each one's audit gets the same entry. With no
// workspace, nothing is written.
void audit_everywhere(db::Connection& conn, const std::vector<std::string>& sentences) {
  const auto payload =
      json::dump(json::Object{{"changes", json::encode(sentences)}, {"event", "settings_loosened"}});
  for (const Workspace& workspace : db::workspace::list(conn)) {
    audit::write(conn, {.workspace_id = workspace.id,
                        .payload_sent = payload,
                        .status = AuditStatus::Policy,
                        .status_reason = "app settings: " + text::join(sentences, "; ")});
  }
}

void widen(Terms& own, const Terms& global) {
  for (const std::string& term : global) {
    if (!lists::contains(own, term)) own.push_back(term);
  }
}

}

Settings get(db::Connection& conn) {
  // Starts from the defaults, which stand for whatever was never stored.
  Settings settings;
  for_each_field<Settings>([&](auto field) {
    if (auto stored = db::setting::get(conn, field.name)) load(settings.*field.pointer, *stored);
  });
  return settings;
}

// Reads this one setting without loading the rest. The key must stay the field's name, under which
// `set` stores it.
Sensitivity sensitivity(db::Connection& conn) {
  return from_word<Sensitivity>(db::setting::get(conn, "sensitivity").value_or(""))
      .value_or(Settings().sensitivity);
}

Settings set(db::Connection& conn, const Changes& changes) {
  const Settings before = get(conn);
  const Settings after = changed(before, changes);
  // One transaction holds the audit entries and the settings, so that neither is stored without
  // the other. Every field is written, changed or not, so defaults become stored values too.
  conn.transaction([&] {
    if (const auto sentences = loosened(before, after); !sentences.empty()) audit_everywhere(conn, sentences);
    for_each_field<Settings>(
        [&](auto field) { db::setting::set(conn, field.name, stored_form(after.*field.pointer)); });
  });
  return after;
}

// The policy is a copy: the global terms widen what is returned, not what the workspace has
// stored.
Policy effective_policy(db::Connection& conn, Policy policy) {
  const Settings settings = get(conn);
  widen(policy.always_replace, settings.global_always_replace);
  widen(policy.never_replace, settings.global_never_replace);
  return policy;
}

Policy effective_policy_of(db::Connection& conn, db::Id workspace_id) {
  return effective_policy(conn, db::workspace::require(conn, workspace_id).policy);
}

Terms clean(const Terms& terms) {
  Terms kept;
  std::set<std::string> seen;
  for (const std::string& term : terms) {
    const std::string_view trimmed = text::trim(term);
    // Duplicates are found without regard to case, and the first spelling stays: " Alder", "ALDER"
    // and a blank term leave just "Alder".
    if (!trimmed.empty() && seen.insert(text::lower(trimmed)).second) kept.emplace_back(trimmed);
  }
  return kept;
}

// Reports only changes that let more text through unreplaced; a tightening gives no sentence.
// Exchanging one never-replace term for another still counts as one added.
std::vector<std::string> loosened(const Settings& before, const Settings& after) {
  std::vector<std::string> sentences;
  // Relies on the enumerators standing in order from low to high.
  if (after.sensitivity < before.sensitivity) {
    sentences.push_back(text::concat("detection sensitivity lowered from ", to_word(before.sensitivity),
                                     " to ", to_word(after.sensitivity)));
  }
  if (const size_t added = lists::without(after.global_never_replace, before.global_never_replace).size()) {
    sentences.push_back(text::concat(added, " never-replace term(s) added for every workspace"));
  }
  if (const size_t removed =
          lists::without(before.global_always_replace, after.global_always_replace).size()) {
    sentences.push_back(text::concat(removed, " always-replace term(s) removed for every workspace"));
  }
  return sentences;
}

}
