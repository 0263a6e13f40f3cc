/*
 * Registers the commands that read and change the stored settings, and one that calls the state's
 * touch.
 */
#include "settings/settings.h"

#include "commands/areas.h"

namespace quelmor::commands {
namespace {

settings::Settings settings_get(AppState& state) {
  return state.with_conn(settings::get);
}

settings::Settings settings_set(AppState& state, const settings::Changes& changes) {
  return state.with_conn([&](db::Connection& conn) {
    auto stored = settings::set(conn, changes);
    // The state holds its own copy of this value, taken from what set returned; otherwise it would
    // keep the earlier one.
    state.auto_lock_minutes = stored.auto_lock_minutes;
    return stored;
  });
}

void vault_touch(AppState& state) {
  state.touch();
}

}

void add_settings_commands(Dispatcher& dispatcher) {
  dispatcher.add("settings_get", settings_get);
  dispatcher.add("settings_set", settings_set);
  dispatcher.add("vault_touch", vault_touch);
}

}
