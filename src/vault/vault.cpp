/*
 * Creates, opens, resets and locks vaults. Opening reads the header, bounds its derivation costs,
 * recovers the master key from a passphrase or recovery key, and passes it to `finish_open`, which
 * opens the database and brings it up to date. The master key stays the same for the life of a
 * sealed vault: changing a passphrase or recovery key only seals it again and rewrites the header.
 * Header changes start from the file on disk, not from a copy held in memory.
 */
#include "vault/vault.h"

#include "base/ids.h"
#include "base/text.h"
#include "db/changes.h"
#include "db/schema.h"
#include "db/setting.h"
#include "db/workspace.h"
#include "vault/blobs.h"
#include "vault/new_folder.h"

namespace quelmor::vault {
namespace {

// The label goes into the derivation, so a different text would give a different key, and files
// encrypted under this one could no longer be read.
constexpr std::string_view kBlobKeyLabel = "quelmor/blob-store/v1";
constexpr size_t kShortestPassphrase = 12;

// A header is not authenticated until a key has been derived with its costs, so they are bounded first.
constexpr Costs kLeastCosts{.m_cost = 8, .t_cost = 1, .p_cost = 1};
// Argon2 counts memory in KiB, so the upper bound is 4 GiB, and the default of 262,144 is 256 MiB.
constexpr Costs kMostCosts{.m_cost = 4'194'304, .t_cost = 64, .p_cost = 16};

// SQLite's smallest page.
constexpr uintmax_t kSmallestDatabase = 512;

AppError untrusted_header() {
  return {"vault.header", "This vault's header has been changed and cannot be trusted."};
}

AppError bad_passphrase() {
  return {"vault.bad_passphrase", "The passphrase is not correct."};
}

AppError damaged() {
  return {
      "vault.damaged",
      "The vault's database is damaged, so the vault cannot be opened. Your passphrase or recovery key is "
      "right: restore the vault's folder from a backup."};
}

void check_new_passphrase(const SecretString& passphrase) {
  if (passphrase.empty()) throw AppError("vault.passphrase", "A passphrase is required.");
  // Counts characters rather than bytes, so a passphrase in a script that takes several bytes per
  // character is not credited with extra length.
  if (text::count_chars(passphrase.expose(SecretAccess::granted())) < kShortestPassphrase) {
    throw AppError("vault.passphrase",
                   "Choose a passphrase of at least 12 characters. A few words you will remember work well.");
  }
}

void check_kdf(const VaultHeader& header) {
  // The result is dropped: the call is there so that an unusable salt fails before the costly
  // derivation starts.
  header.salt();
  for (auto cost : {&Costs::m_cost, &Costs::t_cost, &Costs::p_cost}) {
    const uint32_t value = header.kdf.costs().*cost;
    // Each cost is judged alone. A memory cost of 8 with 2 lanes passes here, but `passphrase_kek`
    // refuses it, since 2 lanes need at least 16.
    if (value < kLeastCosts.*cost || value > kMostCosts.*cost) throw untrusted_header();
  }
}

VaultHeader read_header(const fs::path& folder) {
  VaultHeader header = VaultHeader::read(folder);
  // A header without its database counts as no vault at all.
  if (!files::is_file(folder / kDatabaseFile)) throw not_found();
  check_kdf(header);
  return header;
}

// Under a legacy header every passphrase gives a key, and only the database can refuse it.
MasterKey key_from(const VaultHeader& header, const SecretString& passphrase) {
  const Key kek = key::passphrase_kek(passphrase, header.salt(), header.kdf.costs());
  if (!header.sealed_key) return MasterKey(kek);
  auto key = MasterKey::unseal(kek, seal_label(header.vault_id, Slot::Passphrase), *header.sealed_key);
  if (!key) throw bad_passphrase();
  return *key;
}

// Takes a new salt each time, and stores salt and costs beside the seal because `key_from` needs
// them to repeat the derivation. Only the header in memory changes; the caller must write it.
void seal_into(VaultHeader& header, const MasterKey& key, const SecretString& passphrase, Costs costs) {
  crypto::Salt salt;
  fill_random(salt);
  const Key kek = key::passphrase_kek(passphrase, salt, costs);
  header.set_passphrase_seal(costs, salt, key.seal(kek, seal_label(header.vault_id, Slot::Passphrase)));
}

void ensure_personal_workspace(db::Connection& conn) {
  if (db::workspace::exists_by_name(conn, kPersonalWorkspace)) return;
  db::workspace::insert(conn, {.id = ids::new_id(),
                               .name = std::string(kPersonalWorkspace),
                               .colour = "#B24C8F",
                               .created_at = ids::now()});
}

// Sorts out the two failures that still let a vault be read. For other errors it returns nothing,
// and `finish_open` rethrows them.
std::optional<Limit> limit_of(const AppError& error) {
  if (error.code == disk_full_error().code) return Limit::DiskFull;
  if (error.code == read_only_error().code) return Limit::ReadOnly;
  return std::nullopt;
}

AppError outdated(Limit limit) {
  if (limit == Limit::DiskFull) {
    return {"vault.disk_full",
            "This vault must be brought up to date before it opens, and the disk that holds it is full. Free "
            "some space, then try again."};
  }
  return {"vault.read_only",
          "This vault must be brought up to date before it opens, which cannot be done on a disk or in a "
          "folder that cannot be written. Copy the vault's folder to one that can, and open the copy."};
}

bool can_write_in(const fs::path& folder) {
  return files::can_write(folder) && files::can_write(folder / kDatabaseFile);
}

// Opens the database with its key, which a seal has proven unless it comes from a legacy header: then the
// database alone can refuse it.
std::unique_ptr<db::Connection> open_database(const fs::path& folder, const MasterKey& key, bool proven,
                                              db::Access access) {
  // Any key fits an empty file, and the damaged vault would open as a healthy one with nothing in it.
  std::error_code ignored;
  // When the size cannot be read, `file_size` returns the largest possible value, so the test
  // passes and the open below meets the problem instead.
  if (fs::file_size(folder / kDatabaseFile, ignored) < kSmallestDatabase) {
    // `damaged` tells the user that their secret was right, which is known only when a seal has
    // proven the key.
    throw proven ? damaged() : db::storage_error();
  }
  try {
    return db::schema::open_keyed(folder / kDatabaseFile, key.database_key(), access);
  } catch (const AppError& error) {
    // A proven key cannot be the wrong one, so a database that refuses it is reported as damaged
    // rather than blaming the passphrase.
    if (proven && error.code == bad_passphrase().code) throw damaged();
    throw;
  }
}

// Shared by `open_as` and `reset`. The order matters: the schema is migrated before anything uses
// its tables, and the first refused write sets `limit`, after which the remaining writes are
// skipped.
Vault finish_open(const fs::path& folder, const VaultHeader& header, const MasterKey& key, bool proven,
                  Costs seal_costs, const Upkeep& upkeep) {
  std::optional<Limit> limit;
  if (!can_write_in(folder)) limit = Limit::ReadOnly;
  auto conn = open_database(folder, key, proven, limit ? db::Access::ReadOnly : db::Access::ReadWrite);
  // What opening writes is not needed for reading, so a disk that refuses it leaves the vault to be read.
  const auto write = [&](auto step) {
    if (limit) return;
    try {
      step();
    } catch (const AppError& error) {
      // A full or read-only disk becomes the vault's limit and the open goes on. Any other error
      // ends it.
      limit = limit_of(error);
      if (!limit) throw;
    }
  };
  write([&] { db::schema::migrate(*conn); });
  // With a limit set, the migration was skipped or refused. That does no harm if the schema was
  // already current; otherwise the vault cannot be opened even for reading.
  if (limit && !db::schema::is_current(*conn)) throw outdated(*limit);
  write([&] { ensure_personal_workspace(*conn); });
  // Runs outside `write`, so it also happens under a limit, and its errors are not turned into
  // one.
  db::changes::start_log(*conn);
  if (upkeep) write([&] { upkeep(*conn); });
  // Last, so that an open which meets damage has written nothing; and here, not in the user's work.
  write([&] { db::schema::prove_writable(*conn); });
  // An older version left them to be read by all, and a copy of them to be guessed at.
  if (!limit) {
    for (const fs::path& path :
         {folder, folder / kDatabaseFile, folder / kHeaderFile, folder / blobs::kFolder})
      files::make_private(path);
    // With the error code, a missing blobs folder gives an empty range instead of an exception.
    std::error_code absent;
    for (const auto& entry : fs::recursive_directory_iterator(folder / blobs::kFolder, absent))
      files::make_private(entry.path());
  }
  return Vault(folder, header.vault_id, key, std::move(conn), seal_costs, limit);
}

}

Vault create_for(const fs::path& folder, const SecretString& passphrase, Costs seal_costs) {
  // Checked before the folder is claimed, so a refused passphrase touches nothing on disk.
  check_new_passphrase(passphrase);
  // If a later step throws before `keep`, the destructor removes what was made. `conn` is declared
  // after `place` and so is destroyed first, which closes the database before its file is deleted.
  NewFolder place(folder);
  const MasterKey key = MasterKey::random();
  VaultHeader header = VaultHeader::fresh();
  seal_into(header, key, passphrase, seal_costs);

  auto conn = db::schema::open_keyed(place.path() / kDatabaseFile, key.database_key());
  conn->transaction([&] {
    db::schema::migrate(*conn);
    db::setting::seed_defaults(*conn);
    ensure_personal_workspace(*conn);
  });
  // Last: until the header is there, the folder is no vault, and another creation may clear it.
  header.write(place.path());
  // Must follow the header: until this call the destructor would delete the header along with
  // everything else.
  place.keep();
  db::changes::start_log(*conn);
  return Vault(place.path(), header.vault_id, key, std::move(conn), seal_costs);
}

Vault open_as(const fs::path& folder, const SecretString& passphrase, Costs seal_costs,
              const Upkeep& upkeep) {
  const VaultHeader header = read_header(folder);
  Vault vault = finish_open(folder, header, key_from(header, passphrase), header.sealed_key.has_value(),
                            seal_costs, upkeep);
  // The passphrase is sealed only after `finish_open`, because under a legacy header the database
  // is the first thing that can refuse it. Sealing earlier could store a wrong key.
  if (!header.sealed_key) {
    // The legacy header still opens the vault, and the next open tries again.
    best_effort([&] { vault.seal_passphrase(passphrase); });
  }
  return vault;
}

Vault reset(const fs::path& folder, const RecoveryKey& recovery_key, const SecretString& passphrase,
            Costs seal_costs, const Upkeep& upkeep) {
  check_new_passphrase(passphrase);
  const VaultHeader header = read_header(folder);
  if (!header.recovery) throw AppError("vault.no_recovery_key", "This vault has no recovery key.");
  // The current slot is tried first, then the earlier ones, so a user whose newest key was never
  // shown can still use the one they saved.
  std::vector<RecoverySlot> slots{*header.recovery};
  if (header.earlier_recovery) std::ranges::copy(*header.earlier_recovery, std::back_inserter(slots));
  const Key kek = recovery_key.kek(header.vault_id);
  std::optional<MasterKey> key;
  // One derived key serves all slots, as it depends only on the typed key and the vault id. The
  // loop stops at the first slot that unseals.
  for (auto slot = slots.begin(); !key && slot != slots.end(); ++slot) {
    key = MasterKey::unseal(kek, seal_label(header.vault_id, Slot::Recovery), slot->sealed_key);
  }
  if (!key) {
    throw AppError(
        "vault.recovery_key_wrong",
        "That recovery key does not open this vault. Check it against the one you saved for this vault.");
  }
  Vault vault = finish_open(folder, header, *key, /*proven=*/true, seal_costs, upkeep);
  // Unlike the upgrade in `open_as`, a failure here is passed on: a reset that could not store the
  // new passphrase must not look like a success.
  vault.seal_passphrase(passphrase);
  return vault;
}

Vault::Vault(fs::path folder, std::string id, MasterKey key, std::unique_ptr<db::Connection> conn,
             Costs seal_costs, std::optional<Limit> limit)
    : folder_(std::move(folder)),
      id_(std::move(id)),
      key_(key),
      conn_(std::move(conn)),
      seal_costs_(seal_costs),
      limit_(limit) {}

std::optional<std::string> Vault::notice() const {
  if (!limit_) return std::nullopt;
  if (*limit_ == Limit::DiskFull) {
    return "The disk that holds this vault is full. You can read and search its documents and chats, but "
           "nothing can be added, sent or changed until some space is freed.";
  }
  return "This vault is on a disk or in a folder that cannot be written, so it is open for reading only. You "
         "can read and search its documents and chats, but nothing can be added, sent or changed.";
}

Vault::~Vault() {
  // The connection is null after a move or an earlier `lock`, and then there is nothing left to
  // close.
  if (conn_) lock();
}

db::Connection& Vault::conn() const {
  if (!conn_) throw locked_error();
  return *conn_;
}

Key Vault::blob_key() const {
  // After `lock` the key is all zeros, and `subkey` throws because of that.
  return key_.subkey(kBlobKeyLabel);
}

VaultHeader Vault::header() const {
  VaultHeader header = VaultHeader::read(folder_);
  // The folder may by now hold another vault. Without this test, this vault's key could be sealed
  // into the other one's header.
  if (header.vault_id != id_) throw untrusted_header();
  return header;
}

void Vault::check_passphrase(const SecretString& passphrase) const {
  // Comes first because a wiped key could match nothing, and a locked vault would be reported as a
  // wrong passphrase after a slow derivation.
  if (key_.is_zeroed()) throw locked_error();
  const VaultHeader current = header();
  check_kdf(current);
  // With a sealed header, a wrong passphrase already throws inside `key_from`. With a legacy
  // header any passphrase yields a key, so this comparison is what refuses it.
  if (!key_from(current, passphrase).same_as(key_)) throw bad_passphrase();
}

void Vault::change_passphrase(const SecretString& current, const SecretString& replacement) {
  check_passphrase(current);
  check_new_passphrase(replacement);
  seal_passphrase(replacement);
}

// Leaves the recovery slots as they are, since they seal the same master key. On a locked vault
// the sealing throws before the file is written.
void Vault::seal_passphrase(const SecretString& passphrase) {
  VaultHeader changed = header();
  seal_into(changed, key_, passphrase, seal_costs_);
  changed.write(folder_);
}

RecoveryKey Vault::new_recovery_key() {
  VaultHeader changed = header();
  const RecoveryKey recovery_key = RecoveryKey::random();
  // The current slot moves to the earlier ones before it is replaced. With A current and none
  // earlier, two calls that make B and C leave C current and A, B earlier.
  if (changed.recovery) {
    if (!changed.earlier_recovery) changed.earlier_recovery.emplace();
    changed.earlier_recovery->push_back(*changed.recovery);
  }
  changed.recovery = {ids::now(), key_.seal(recovery_key.kek(id_), seal_label(id_, Slot::Recovery))};
  // Written before the key is returned, so a key that reaches the caller already has its slot on
  // disk.
  changed.write(folder_);
  return recovery_key;
}

void Vault::retire_earlier_recovery_keys(std::string_view made_at) {
  VaultHeader changed = header();
  // The time guards against a late call: if B was made after A, confirming A does nothing, and the
  // keys before B keep working.
  if (!changed.earlier_recovery || !changed.recovery || changed.recovery->made_at != made_at) return;
  changed.earlier_recovery.reset();
  changed.write(folder_);
}

std::optional<std::string> Vault::recovery_key_made_at() const {
  const auto slot = header().recovery;
  return slot ? std::optional(slot->made_at) : std::nullopt;
}

// Can be called more than once. The folder, id and limit stay readable, while `conn` and
// `blob_key` throw from here on.
void Vault::lock() {
  conn_.reset();
  key_.wipe();
}

}
