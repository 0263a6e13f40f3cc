// The user's choices that hold for the whole vault. They live inside it, and so follow it.
#pragma once

#include "db/connection.h"
#include "models/entity.h"
#include "models/workspace.h"

namespace quelmor::settings {

inline constexpr uint32_t kDefaultAutoLockMinutes = 15;

// The page's colours; each word names a set of them in its style sheet.
enum class Palette { Quelmor, Clinic, Ledger, Ink };
constexpr auto words_of(Palette) {
  return std::array{"quelmor", "clinic", "ledger", "ink"};
}

enum class Theme { System, Light, Dark };
constexpr auto words_of(Theme) {
  return std::array{"system", "light", "dark"};
}

struct Settings {
  uint32_t auto_lock_minutes = kDefaultAutoLockMinutes;
  Palette palette = Palette::Quelmor;
  Theme theme = Theme::System;
  Sensitivity sensitivity = Sensitivity::Standard;
  std::vector<std::string> global_always_replace;
  std::vector<std::string> global_never_replace;
  std::string last_workspace_id;  // where the user was, so that the next opening starts there; none at first
};
BOOST_DESCRIBE_STRUCT(Settings, (),
                      (auto_lock_minutes, palette, theme, sensitivity, global_always_replace,
                       global_never_replace, last_workspace_id))

// What is absent stays as it is. A word that names no choice is refused with a sentence of its own.
struct Changes {
  std::optional<uint32_t> auto_lock_minutes;
  std::optional<std::string> palette;
  std::optional<std::string> theme;
  std::optional<std::string> sensitivity;
  std::optional<std::vector<std::string>> global_always_replace;
  std::optional<std::vector<std::string>> global_never_replace;
  std::optional<std::string> last_workspace_id;
};
BOOST_DESCRIBE_STRUCT(Changes, (),
                      (auto_lock_minutes, palette, theme, sensitivity, global_always_replace,
                       global_never_replace, last_workspace_id))

// A stored value that cannot be read gives its default.
Settings get(db::Connection& conn);
Sensitivity sensitivity(db::Connection& conn);

// Checks and stores the changes. One that lowers protection is audited in every workspace.
Settings set(db::Connection& conn, const Changes& changes);

// The policy with the global always- and never-replace terms after its own. Whatever scans or sends text
// uses this, not the workspace's policy alone.
Policy effective_policy(db::Connection& conn, Policy policy);
// Throws "workspace.not_found".
Policy effective_policy_of(db::Connection& conn, db::Id workspace_id);

// The terms trimmed, without blank ones and without repeats in another case.
std::vector<std::string> clean(const std::vector<std::string>& terms);

// One sentence for each way in which `after` protects less.
std::vector<std::string> loosened(const Settings& before, const Settings& after);

}
