/*
 * Checks vaults on disk from creation to upgrade: what may be read in their files, which damage is
 * refused with which error code, and which passphrases and recovery keys open them. The fixture
 * holds one open vault, and many tests alter its files beneath it and then open the folder a
 * second time. Tests that promise to leave things alone compare snapshots of the whole folder
 * taken before and after. Where several kinds of damage are tried in turn, the sound file is put
 * back after each, or the next case would meet the damage of the last.
 */
#include "audit/audit.h"
#include "base/lists.h"
#include "base/text.h"
#include "db/document.h"
#include "db/setting.h"
#include "legacy_vault.h"
#include "vault/blobs.h"
#include "vault/known.h"

namespace quelmor {
namespace {

using test::kCheapCosts, test::read_file, test::write_file, vault::RecoveryKey, vault::VaultHeader;

// Folders are listed with empty content, so one that appears or vanishes changes the map even when
// it holds no file.
std::map<fs::path, std::string> files_under(const fs::path& folder) {
  std::map<fs::path, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    contents[entry] = entry.is_regular_file() ? read_file(entry) : "";
  }
  return contents;
}

// Changes a single bit, so a second call with the same offset restores the file. An offset past
// the end throws.
void flip_byte(const fs::path& file, size_t offset) {
  std::string content = read_file(file);
  content.at(offset) ^= 1;
  write_file(file, content);
}

vault::Vault create(const fs::path& path, std::string_view passphrase = test::kPassphrase,
                    vault::Costs costs = kCheapCosts) {
  return vault::create_for(path, SecretString(passphrase), costs);
}

vault::Vault open(const fs::path& path, std::string_view passphrase = test::kPassphrase) {
  return vault::open_as(path, SecretString(passphrase), kCheapCosts);
}

class VaultTest : public test::VaultTest {
 protected:
  // Changes the header on disk while `vault` stays open, so what the open vault does next meets
  // the changed file.
  void change_header(const std::function<void(VaultHeader&)>& change) {
    VaultHeader header = VaultHeader::read(path);
    change(header);
    header.write(path);
  }

  // The base class is constructed first, so the vault exists by the time its folder is asked for.
  const fs::path path = vault.folder();
};

TEST_F(VaultTest, NoFileHoldsASecretInTheClear) {
  db::setting::set(conn, "note", "Zebedee");
  db::document::insert(conn, {.id = "d", .workspace_id = workspace_id, .name = "Zebedee.pdf"});
  db::chunk::insert(conn, {"c", "d", workspace_id, 0, std::nullopt, "Zebedee"});
  vault::blobs::put(path, vault.blob_key(), workspace_id, bytes_of("Zebedee"));
  const std::string recovery_key(vault.new_recovery_key().display().expose(SecretAccess::granted()));

  for (const auto& [file, content] : files_under(path)) {
    // "ebedee" lacks its first letter so as to match a lowercased copy too. "SQLite format" begins
    // every unencrypted SQLite file, and "horse" is part of the passphrase.
    for (std::string_view secret : {"ebedee", "SQLite format", "horse", recovery_key.c_str()}) {
      EXPECT_FALSE(text::contains(content, secret)) << file;
    }
  }
}

TEST_F(VaultTest, CreatingNeverTouchesWhatIsThere) {
  write_file(folder / "other/.hidden", "");
  const auto before = files_under(folder.path());
  // "new/.." leads back to the vault itself though "new" does not exist. A folder with only a
  // hidden file counts as taken, and a path at or below a plain file is an I/O error.
  const std::pair<fs::path, const char*> cases[] = {
      {path, "vault.exists"},
      {path / "new/..", "vault.exists"},
      {folder / "other", "vault.exists"},
      {folder / "other/.hidden", "vault.io"},
      {folder / "other/.hidden/below", "vault.io"},
      {"", "vault.not_found"},
  };
  for (const auto& [place, code] : cases) EXPECT_EQ(ERROR_OF(create(place)).code, code) << place;
  // Each é takes two bytes in UTF-8, so this passphrase is twice as long in bytes as in
  // characters, and it is still refused.
  EXPECT_EQ(ERROR_OF(create(folder / "a", "ééééééééééé")).code, "vault.passphrase");
  // Neither "a" nor "other/a" may be left behind by a refusal, or the snapshots below would
  // differ.
  EXPECT_EQ(ERROR_OF(create(folder / "other/a/b", test::kPassphrase, {0, 0, 0})).code, "vault.kdf");
  EXPECT_TRUE(files_under(folder.path()) == before);
}

TEST_F(VaultTest, WhatACutShortCreationLeftIsClearedAndNothingElse) {
  const auto leave_unfinished = [&](const fs::path& place, bool marked) {
    // The marker is what tells the leftovers of a creation from files of someone else.
    if (marked) write_file(place / ".unfinished", "");
    write_file(place / "vault.db", "half");
    write_file(place / "vault.db-journal", "half");
    fs::create_directory(place / "blobs");
  };
  leave_unfinished(folder / "cut.vault", true);
  create(folder / "cut.vault").lock();
  EXPECT_FALSE(fs::exists(folder / "cut.vault/.unfinished"));
  open(folder / "cut.vault");

  leave_unfinished(folder / "unmarked.vault", false);
  // This one has the marker, but the notes added next are not a vault's, so it must be refused as
  // a whole and not cleared in part.
  leave_unfinished(folder / "foreign.vault", true);
  write_file(folder / "foreign.vault/notes.txt", "mine");
  const auto before = files_under(folder.path());
  for (const char* name : {"unmarked.vault", "foreign.vault"})
    EXPECT_EQ(ERROR_OF(create(folder / name)).code, "vault.exists");
  EXPECT_TRUE(files_under(folder.path()) == before);
}

TEST_F(VaultTest, APathThatLooksLikeAnAddressIsAFolder) {
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, and this one is deleted when the test ends.
  OnExit go_back([&] { fs::current_path(before); });
  fs::current_path(folder.path());
  // Read as a URI, this name would give SQLite a database in memory and no file on disk.
  create("file:x?mode=memory#");
  EXPECT_TRUE(fs::exists(folder / "file:x?mode=memory#/vault.db"));
  // The current folder is now a vault, so an empty path taken to mean "here" would open it.
  fs::current_path(path);
  EXPECT_EQ(ERROR_OF(open("")).code, "vault.not_found");
}

TEST_F(VaultTest, AChangedHeaderIsRefusedWithItsReason) {
  const VaultHeader sound = VaultHeader::read(path);
  // The first case breaks both format and version, and the format is what gets reported. A cost
  // that is too high is refused as such, while t_cost 2 is acceptable but derives another key than
  // the 1 the vault was made with, so it looks like a wrong passphrase.
  const std::pair<void (*)(VaultHeader&), const char*> cases[] = {
      {[](VaultHeader& h) { h.format = "other", h.version = 9; }, "not a Quelmor AI vault"},
      {[](VaultHeader& h) { h.version = 3; }, "newer version"},
      {[](VaultHeader& h) { h.sealed_key.reset(); }, "not readable"},
      {[](VaultHeader& h) { h.kdf.algorithm = "scrypt"; }, "does not support"},
      {[](VaultHeader& h) { h.kdf.salt += "00"; }, "not readable"},
      {[](VaultHeader& h) { h.kdf.t_cost = 4'000'000'000; }, "cannot be trusted"},
      {[](VaultHeader& h) { h.kdf.m_cost = 4'194'305; }, "cannot be trusted"},
      {[](VaultHeader& h) { h.kdf.t_cost = 2; }, "passphrase is not correct"},
  };
  for (const auto& [change, reason] : cases) {
    change_header(change);
    EXPECT_THAT(ERROR_OF(open(path)).message, HasSubstr(reason));
    // The open vault has to give the same reason, so it too must go by the header on disk.
    EXPECT_THAT(ERROR_OF(vault.check_passphrase(SecretString(test::kPassphrase))).message, HasSubstr(reason));
    sound.write(path);
  }

  // The JSON reader's own failure is named as the header's.
  for (std::string_view text : {"{\"format\": \"tarnwick\"", "{\"format\": 7}", "[]"}) {
    files::replace(path / vault::kHeaderFile, path / "vault.json.tmp", bytes_of(text));
    const AppError error = ERROR_OF(open(path));
    EXPECT_EQ(error.code, "vault.header") << text;
    EXPECT_EQ(error.message, "The vault header is not readable.") << text;
  }
  sound.write(path);

  change_header([](VaultHeader& h) { h.vault_id = "another"; });
  EXPECT_EQ(ERROR_OF(open(path)).code, "vault.bad_passphrase") << "the seal is bound to the id";
  // The open vault will not add a key to a header whose id was changed beneath it.
  EXPECT_THAT(ERROR_OF(vault.new_recovery_key()).message, HasSubstr("cannot be trusted"));
}

TEST_F(VaultTest, ADamagedDatabaseIsRefusedQuietlyAndLeftAsItIs) {
  const RecoveryKey recovery_key = vault.new_recovery_key();
  // The database file is overwritten below, so the vault must not be holding it open.
  vault.lock();
  const fs::path database = path / "vault.db";
  const std::string sound = read_file(database);
  // The snapshot is taken after the damage, so it shows that neither attempt repairs or worsens
  // the file. The sound database is written back last, ready for the next case.
  const auto expect_refusal = [&](const char* on_open, const char* on_reset) {
    const auto before = files_under(path);
    EXPECT_EQ(ERROR_OF(open(path)).code, on_open);
    EXPECT_EQ(
        ERROR_OF(vault::reset(path, recovery_key, SecretString("another passphrase"), kCheapCosts)).code,
        on_reset);
    EXPECT_TRUE(files_under(path) == before);
    write_file(database, sound);
  };

  // The seal has proven the key, so the database is to blame.
  testing::internal::CaptureStderr();
  // SQLite takes an empty file for a new database, so this must be caught and not opened as a
  // vault without data.
  write_file(database, "");
  expect_refusal("vault.damaged", "vault.damaged");
  flip_byte(database, 100);
  expect_refusal("vault.damaged", "vault.damaged");
  // Damage beyond the first 4096 bytes is reported by the database and not as a damaged vault.
  flip_byte(database, 4096 + 100);
  expect_refusal("db", "db");
  // The capture spans all three cases, so a line printed in any of them fails here.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(VaultTest, ABlobOpensOnlyUnalteredAndInItsOwnPlace) {
  const Key key = vault.blob_key();
  const std::string id = vault::blobs::put(path, key, "aa", bytes_of("contract"));
  const fs::path file = vault::blobs::path_of(path, "aa", id);
  EXPECT_EQ(chars_of(vault::blobs::get(path, key, "aa", id).expose(SecretAccess::granted())), "contract");
  // The stored file is 41 bytes longer than its content: 8 + 41 = 49, which makes offset 48 below
  // the last byte.
  EXPECT_EQ(fs::file_size(file), 8u + 41u);

  // The bytes are an exact copy under the same id and key; only the workspace differs, and that
  // alone must make the blob unreadable.
  write_file(vault::blobs::path_of(path, "bb", id), read_file(file));
  EXPECT_EQ(ERROR_OF(vault::blobs::get(path, key, "bb", id)).code, "blob.unreadable");
  for (size_t offset : {0, 1, 30, 48}) {
    flip_byte(file, offset);
    EXPECT_EQ(ERROR_OF(vault::blobs::get(path, key, "aa", id)).code, "blob.unreadable");
    // Flips the same bit back, so that each offset is tried alone.
    flip_byte(file, offset);
  }
  // As a folder name, ".." would lead out of the blobs to be removed.
  EXPECT_EQ(ERROR_OF(vault::blobs::remove_workspace(path, "..")).code, "blob.id");
  vault.lock();
  EXPECT_EQ(ERROR_OF(vault.blob_key()).code, "vault.locked");
}

TEST_F(VaultTest, TheHeaderIsWrittenInItsOwnOrderAndItsSealsReadAsTyped) {
  // Changes nothing, but has the header written by VaultHeader::write, for comparison with the
  // rewrite below.
  change_header([](VaultHeader&) {});
  std::string text = read_file(path / "vault.json");
  EXPECT_THAT(text, AllOf(StartsWith("{\n  \"format\": \"tarnwick\",\n  \"version\": 2,\n  \"vault_id\""),
                          HasSubstr("\"created_at\""), EndsWith("\"\n}"), Not(HasSubstr("recovery"))));
  // Dropping the first character removes the opening brace, which the new beginning supplies along
  // with the unknown key.
  write_file(path / "vault.json", R"({"unknown": 1, )" + text.substr(1));
  change_header([](VaultHeader&) {});
  EXPECT_EQ(read_file(path / "vault.json"), text) << "an unknown key is dropped";
  vault.new_recovery_key();
  EXPECT_THAT(read_file(path / "vault.json"), HasSubstr("\"recovery\": {\n    \"made_at\""));

  const Key kek = Key::random();
  const std::string sealed = vault::MasterKey::random().seal(kek, "label");
  for (const std::string& typed : {" \n" + sealed + "\t", text::ascii_upper(sealed)}) {
    EXPECT_TRUE(vault::MasterKey::unseal(kek, "label", typed)) << typed;
  }
  // Swaps the first digit for another valid one, so the text stays well formed and only its value
  // is wrong. The other two cases are a byte too short and a byte too long.
  const std::string changed = (sealed[0] == '0' ? "1" : "0") + sealed.substr(1);
  for (const std::string& typed : {sealed.substr(2), sealed + "00", changed}) {
    EXPECT_FALSE(vault::MasterKey::unseal(kek, "label", typed)) << typed;
  }
  EXPECT_FALSE(vault::MasterKey::unseal(kek, "another label", sealed));

  // This byte can't occur in UTF-8, and the failure is reported as one of reading, not as
  // "vault.header".
  write_file(path / "vault.json", "\xFF");
  EXPECT_EQ(ERROR_OF(VaultHeader::read(path)).code, "vault.io");
  fs::remove(path / "vault.json");
  // A folder of that name is no header, so the place counts as having no vault.
  fs::create_directory(path / "vault.json");
  EXPECT_EQ(ERROR_OF(VaultHeader::read(path)).code, "vault.not_found");
}

TEST_F(VaultTest, EarlierRecoveryKeysOpenUntilTheNewOneHasReachedTheUser) {
  const auto resets = [&](const RecoveryKey& key) {
    return best_effort([&] { vault::reset(path, key, SecretString(test::kPassphrase), kCheapCosts); });
  };
  const RecoveryKey first = vault.new_recovery_key();
  const RecoveryKey second = vault.new_recovery_key();
  const RecoveryKey third = vault.new_recovery_key();
  // All three work in turn, so neither making a newer key nor resetting with one retires the
  // earlier keys.
  EXPECT_TRUE(resets(first) && resets(second) && resets(third));

  // A time that is not the newest key's retires nothing; only the time of the key that has arrived
  // does.
  vault.retire_earlier_recovery_keys("another time");
  EXPECT_TRUE(resets(first));
  vault.retire_earlier_recovery_keys(vault.recovery_key_made_at().value());
  EXPECT_FALSE(resets(first) || resets(second));
  EXPECT_TRUE(resets(third));
  EXPECT_FALSE(text::contains(read_file(path / "vault.json"), "earlier_recovery"));
}

TEST(KnownVaults, AreListedNewestFirstByNameAndKeepWhatIsNotTheirs) {
  const test::TempFolder folder;
  const fs::path file = folder / "data/vaults.json";
  vault::known::record(file, {"~/Quelmor AI/personal.vault", "1", "2024-02-28T23:59:59.999Z"});
  vault::known::record(file, {"/x/Clients.VAULT", "2", "2024-03-01T10:00:00.000Z"});
  vault::known::record(file, {"/x/.vault", "3", "2024-01-01T00:00:00.000Z"});
  vault::known::record(file, {"/", "4", "2023-01-01T00:00:00.000Z"});
  // Only a lowercase ".vault" is cut from a name, so "Clients.VAULT" stays whole and ".vault"
  // becomes empty. The root has no file name and is shown as its path.
  EXPECT_EQ(json::write(lists::map(vault::known::list(file), &vault::known::Known::name)),
            R"(["Clients.VAULT","personal","","/"])");

  // Replaces the entry with this path and the one with id 3, so four entries become 4 - 2 + 1 = 3.
  vault::known::record(file, {"~/Quelmor AI/personal.vault", "3", "2025-01-01T00:00:00.000Z"});
  EXPECT_THAT(vault::known::list(file), SizeIs(3)) << "one entry had the path, another the id";

  write_file(file, R"({"accounts": {"elsewhere": [{"path": "/a", "vault_id": "9", "last_opened": "x"}]}})");
  // Nothing matches, yet the file is written again in its own layout. The entry under "elsewhere"
  // must survive that, though it is not listed.
  vault::known::forget(file, "/nowhere");
  EXPECT_EQ(read_file(file), R"({
  "accounts": {
    "elsewhere": [
      {
        "path": "/a",
        "vault_id": "9",
        "last_opened": "x"
      }
    ]
  }
})");
  EXPECT_THAT(vault::known::list(file), IsEmpty());
  // An entry without last_opened is passed over and does not make the list fail.
  write_file(file, R"({"accounts": {"this-computer": [{"path": "/a", "vault_id": "9"}]}})");
  EXPECT_THAT(vault::known::list(file), IsEmpty());
}

TEST(RecoveryKey, IsReadAsPeopleTypeIt) {
  const auto reread = [](std::string_view typed) {
    return std::string(RecoveryKey::parse(SecretString(typed)).display().expose(SecretAccess::granted()));
  };
  // "o" is read as 0, and "I" and the final "l" as 1. Case, blanks, dashes and line breaks don't
  // count.
  EXPECT_EQ(reread("oI23 4567 89ab cdef\nghjk-mnpq-rstv-wxyl"), "0123-4567-89AB-CDEF-GHJK-MNPQ-RSTV-WXY1");
  // A key has 32 characters, so 31 and 33 are refused. The last two have the right length but end
  // in a character that is not allowed.
  for (const std::string& typed :
       {std::string(31, 'A'), std::string(33, 'A'), std::string(31, 'A') + "U", std::string(31, 'A') + "Ł"}) {
    EXPECT_EQ(ERROR_OF(reread(typed)).code, "vault.recovery_key_format");
  }
}

TEST(OldVaults, ALegacyHeaderAndSchemaAreUpgraded) {
  const test::TempFolder folder;
  test::write_legacy_vault(folder.path(), 1);
  EXPECT_EQ(ERROR_OF(open(folder.path(), "wrong")).code, "vault.bad_passphrase");
  const std::string sound = read_file(folder / "vault.db");
  flip_byte(folder / "vault.db", 100);
  // The same flip gave "vault.damaged" for a newer vault. A version-1 header has no sealed key to
  // prove the passphrase, so a wrong key and a damaged database look alike.
  EXPECT_EQ(ERROR_OF(open(folder.path())).code, "vault.bad_passphrase") << "only the database can tell";
  write_file(folder / "vault.db", sound);

  // The first opening upgrades the vault, and the second must find nothing left to do: still one
  // passage and two workspaces.
  for (int time = 0; time < 2; ++time) {
    const vault::Vault vault = open(folder.path());
    EXPECT_THAT(db::chunk::holding(vault.conn(), "w", "payment"), SizeIs(1)) << "indexed again, by stem";
    EXPECT_THAT(db::workspace::list(vault.conn()), SizeIs(2)) << "Personal was added, once";
    EXPECT_EQ(VaultHeader::read(folder.path()).version, 2u);
  }
}

// Never make this vault anew: it stands for the vaults on users' disks.
TEST(OldVaults, TheFrozenVaultStillOpensBothWays) {
  const test::TempFolder folder;
  // Works on a copy, since opening and resetting may write to the folder.
  fs::copy(fs::path(TEST_DATA) / "frozen.vault", folder.path(), fs::copy_options::recursive);
  {
    // The inner block closes this vault before the reset below works on the same folder.
    const vault::Vault vault = open(folder.path());
    const std::string workspace_id = db::workspace::list(vault.conn()).at(0).id;
    const Document document = db::document::list(vault.conn(), workspace_id).at(0);
    EXPECT_EQ(chars_of(vault::blobs::get(vault.folder(), vault.blob_key(), workspace_id, document.blob_id)
                           .expose(SecretAccess::granted())),
              "Payments are due monthly.");
    EXPECT_THAT(db::chunk::holding(vault.conn(), workspace_id, "payment"), SizeIs(1));
    // The audit records written by the program that made this vault must still verify, both of
    // them.
    EXPECT_EQ(json::write(audit::verify(vault.conn(), workspace_id)), R"({"ok":true,"checked":2})");
  }
  vault::reset(folder.path(), RecoveryKey::parse(SecretString("V7H7-S4RJ-NRF6-0VY1-8MXC-XAY2-FDX7-RFH8")),
               SecretString("another passphrase"), kCheapCosts);
}

}
}
