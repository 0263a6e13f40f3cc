#include "base/ids.h"
#include "commands/areas.h"
#include "commands/picked_path.h"
#include "db/document.h"
#include "db/setting.h"
#include "db/workspace.h"
#include "dict/people.h"
#include "export/house_style.h"
#include "vault/blobs.h"
#include "vault/header.h"
#include "vault/known.h"
#include "vault/location.h"
#include "vault/new_folder.h"

namespace quelmor::commands {
namespace {

using vault::Vault;

// Finding vaults. None of this needs an open one, or counts as activity.

fs::path known_vaults_file(AppState& state) {
  return data_folder(state.shell()) / "vaults.json";
}

// A vault that cannot be remembered still opens.
void remember(AppState& state, const Vault& vault) {
  best_effort([&] {
    vault::known::record(known_vaults_file(state),
                         {vault::abbreviate(vault.folder()), vault.id(), ids::now()});
  });
}

PickedPath vault_pick_new(AppState& state) {
  return PickedPath::from(state.shell().ask({DialogKind::Folder, "Choose where to keep the new vault"}));
}

PickedPath vault_pick_existing(AppState& state) {
  return PickedPath::from(state.shell().ask({DialogKind::Folder, "Open a vault"}));
}

struct VaultList {
  std::vector<vault::known::Known> vaults;
};
BOOST_DESCRIBE_STRUCT(VaultList, (), (vaults))

VaultList vault_list(AppState& state) {
  return {vault::known::list(known_vaults_file(state))};
}

struct PathArgs {
  std::string path;
};
BOOST_DESCRIBE_STRUCT(PathArgs, (), (path))

VaultList vault_forget(AppState& state, const PathArgs& args) {
  vault::known::forget(known_vaults_file(state), args.path);
  return vault_list(state);
}

struct VaultStatus {
  bool open = false;
  std::optional<std::string> path;
  std::string default_path;
  // No vault is known on this computer, and none stands where the first would be made.
  bool first_run = false;
  // While the open vault's disk takes no changes.
  std::optional<std::string> notice;
};
BOOST_DESCRIBE_STRUCT(VaultStatus, (), (open, path, default_path, first_run, notice))

VaultStatus vault_status(AppState& state) {
  const auto folder = state.status();
  const bool first_run = !folder && vault::known::list(known_vaults_file(state)).empty() &&
                         !files::is_file(vault::resolve(vault::default_path()) / vault::kHeaderFile);
  return {folder.has_value(), PickedPath::from(folder).path, vault::default_path(), first_run,
          state.notice()};
}

// Opening and locking. The vault that was open stays open until the new one is known to be sound.

struct VaultArgs {
  std::string path;
  SecretString passphrase;
};
BOOST_DESCRIBE_STRUCT(VaultArgs, (), (path, passphrase))

struct VaultOpened {
  std::string vault_id;
  std::vector<Workspace> workspaces;
  bool offer_recovery_key = false;
};
BOOST_DESCRIBE_STRUCT(VaultOpened, (), (vault_id, workspaces, offer_recovery_key))

// Set while the newest recovery key may not have reached the page: the program may have ended between
// making it and showing it.
constexpr auto kRecoveryKeyUnseen = "recovery_key_unseen";

// Once its key has reached the page, the key is no longer offered again.
std::function<void()> recovery_key_seen(AppState& state, const std::string& vault_id) {
  return [&state, vault_id] {
    best_effort([&] {
      state.with_vault([&](Vault& open) {
        if (open.id() == vault_id) db::setting::remove(open.conn(), kRecoveryKeyUnseen);
      });
    });
  };
}

// True at most once in a vault's life while it has no recovery key, and at every open while its key was
// never shown.
bool record_recovery_offer(const Vault& vault) {
  constexpr auto kOffered = "recovery_key_offered";
  bool offer = false;
  best_effort([&] {
    if (db::setting::get(vault.conn(), kRecoveryKeyUnseen)) {
      offer = true;
      return;
    }
    if (vault.recovery_key_made_at() || db::setting::get(vault.conn(), kOffered)) return;
    db::setting::set(vault.conn(), kOffered, ids::now());
    offer = true;
  });
  return offer;
}

// When the database was last changed, before opening it changes it again.
fs::file_time_type last_commit(const fs::path& folder) {
  std::error_code ignored;
  return fs::last_write_time(folder / vault::kDatabaseFile, ignored);
}

// Every blob is written before the transaction that records it, so a blob that is older than the last
// commit and that no row names was left by a store that was cut short. A newer one may be another
// process's, whose store still runs.
void remove_unrecorded_blobs(const Vault& vault, fs::file_time_type last_commit) {
  if (vault.limit()) return;
  best_effort([&] {
    db::Connection& conn = vault.conn();
    for (const std::string& folder : vault::blobs::folders(vault.folder())) {
      const auto kept = folder == exports::house_style::kBlobFolder ? exports::house_style::blob_ids(conn)
                                                                    : db::document::blob_ids(conn, folder);
      if (kept) vault::blobs::remove_unrecorded(vault.folder(), folder, *kept, last_commit);
    }
  });
}

VaultOpened opened(AppState& state, Vault vault, fs::file_time_type last_commit) {
  VaultOpened reply{vault.id(), db::workspace::list(vault.conn())};
  remove_unrecorded_blobs(vault, last_commit);
  remember(state, vault);
  reply.offer_recovery_key = record_recovery_offer(vault);
  state.set_vault(std::move(vault));
  if (reply.offer_recovery_key) state.grant_recovery_key(reply.vault_id);
  return reply;
}

VaultOpened vault_open(AppState& state, const VaultArgs& args) {
  const fs::path folder = vault::resolve(args.path);
  const auto changed = last_commit(folder);
  return opened(state,
                vault::open_as(folder, args.passphrase, state.options().seal_costs, dict::people::prepare),
                changed);
}

struct VaultCreated {
  std::string vault_id;
  std::optional<std::string> recovery_key;
};
BOOST_DESCRIBE_STRUCT(VaultCreated, (), (vault_id, recovery_key))

ThenDelivered<VaultCreated> vault_create(AppState& state, const VaultArgs& args) {
  Vault vault = vault::create_for(vault::resolve(args.path), args.passphrase, state.options().seal_costs);
  VaultCreated reply{vault.id()};
  // Without a recovery key the vault is still sound, and its next open offers one; so it does when the key
  // was made but never reached the page.
  best_effort([&] {
    db::setting::set(vault.conn(), kRecoveryKeyUnseen, ids::now());
    reply.recovery_key = vault.new_recovery_key().display().expose(SecretAccess::granted());
  });
  remember(state, vault);
  state.set_vault(std::move(vault));
  return {reply, recovery_key_seen(state, reply.vault_id)};
}

void vault_lock(AppState& state) {
  state.lock_vault();
}

// The passphrase and the recovery key.

struct ChangePassphraseArgs {
  SecretString current;
  SecretString new_;
};
BOOST_DESCRIBE_STRUCT(ChangePassphraseArgs, (), (current, new_))

void vault_passphrase_change(AppState& state, const ChangePassphraseArgs& args) {
  state.with_vault([&](Vault& vault) { vault.change_passphrase(args.current, args.new_); });
}

struct NewRecoveryKeyArgs {
  std::optional<SecretString> passphrase;
};
BOOST_DESCRIBE_STRUCT(NewRecoveryKeyArgs, (), (passphrase))

struct RecoveryKeyShown {
  std::string recovery_key;
};
BOOST_DESCRIBE_STRUCT(RecoveryKeyShown, (), (recovery_key))

// The earlier key keeps working until the new one has reached the page, so that a crash in between never
// leaves the user without a key they have seen.
ThenDelivered<RecoveryKeyShown> vault_recovery_key_new(AppState& state, const NewRecoveryKeyArgs& args) {
  return state.with_vault([&](Vault& vault) {
    // Under the vault's lock, so that the grant cannot be spent on a vault opened meanwhile.
    const bool granted = state.take_recovery_key_grant(vault.id());
    if (args.passphrase) {
      vault.check_passphrase(*args.passphrase);
    } else if (!granted) {
      throw AppError("vault.passphrase", "Enter your passphrase to make a new recovery key.");
    }
    RecoveryKeyShown shown{std::string(vault.new_recovery_key().display().expose(SecretAccess::granted()))};
    const auto retire = [&state, id = vault.id(), made_at = vault.recovery_key_made_at().value_or(""),
                         seen = recovery_key_seen(state, vault.id())] {
      best_effort([&] {
        state.with_vault([&](Vault& open) {
          if (open.id() == id) open.retire_earlier_recovery_keys(made_at);
        });
      });
      seen();
    };
    return ThenDelivered<RecoveryKeyShown>{std::move(shown), retire};
  });
}

struct RecoveryStatus {
  std::optional<std::string> recovery_key_made_at;
};
BOOST_DESCRIBE_STRUCT(RecoveryStatus, (), (recovery_key_made_at))

RecoveryStatus vault_recovery_status(AppState& state) {
  return {state.with_vault([](Vault& vault) { return vault.recovery_key_made_at(); })};
}

struct ResetOptions {
  bool recovery_key = false;
};
BOOST_DESCRIBE_STRUCT(ResetOptions, (), (recovery_key))

ResetOptions vault_reset_options(AppState&, const PathArgs& args) {
  return {vault::VaultHeader::read(vault::resolve(args.path)).recovery.has_value()};
}

struct ResetWithRecoveryKeyArgs {
  std::string path;
  SecretString recovery_key;
  SecretString passphrase;
};
BOOST_DESCRIBE_STRUCT(ResetWithRecoveryKeyArgs, (), (path, recovery_key, passphrase))

VaultOpened vault_reset_with_recovery_key(AppState& state, const ResetWithRecoveryKeyArgs& args) {
  const auto key = vault::RecoveryKey::parse(args.recovery_key);
  const fs::path folder = vault::resolve(args.path);
  const auto changed = last_commit(folder);
  return opened(state,
                vault::reset(folder, key, args.passphrase, state.options().seal_costs, dict::people::prepare),
                changed);
}

}

void add_vault_commands(Dispatcher& dispatcher) {
  dispatcher.add("vault_pick_new", vault_pick_new);
  dispatcher.add("vault_pick_existing", vault_pick_existing);
  dispatcher.add("vault_list", vault_list);
  dispatcher.add("vault_forget", vault_forget);
  dispatcher.add("vault_status", vault_status);
  dispatcher.add("vault_open", vault_open);
  dispatcher.add("vault_create", vault_create);
  dispatcher.add("vault_lock", vault_lock);
  dispatcher.add("vault_passphrase_change", vault_passphrase_change);
  dispatcher.add("vault_recovery_key_new", vault_recovery_key_new);
  dispatcher.add("vault_recovery_status", vault_recovery_status);
  dispatcher.add("vault_reset_options", vault_reset_options);
  dispatcher.add("vault_reset_with_recovery_key", vault_reset_with_recovery_key);
}

}
