/*
 * Takes a vault through creation, opening, locking, recovery and failure, on real files in a
 * temporary folder. The fixture starts with an open vault whose passphrase and recovery key are
 * known. Several tests lock it first, so that its files can be altered, held by a second
 * connection or given to another user before it is opened again. Failures come from the system
 * itself, through file size limits, owners, modes and mounted disks, and guards undo what would
 * outlast a test. Time is a test clock moved by hand, and the autolock watch is woken explicitly
 * to act on it.
 */
#include "vault/vault.h"

#include <sys/resource.h>
#include <unistd.h>

#include "autolock/autolock.h"
#include "base/ids.h"
#include "db/document.h"
#include "support/small_disk.h"
#include "support/test_core.h"
#include "vault/blobs.h"

namespace quelmor {
namespace {

using namespace std::chrono_literals;
using test::kPassphrase;

class VaultCommandsTest : public test::CoreTest {
 protected:
  json::Value open(std::string_view passphrase) {
    return call("vault_open", {{"path", vault_folder.string()}, {"passphrase", passphrase}});
  }

  // Success also opens the vault under the new passphrase, so the reply lists its workspaces and
  // no separate open is needed.
  json::Value reset(std::string_view key, std::string_view passphrase) {
    return call("vault_reset_with_recovery_key",
                {{"path", vault_folder.string()}, {"recovery_key", key}, {"passphrase", passphrase}});
  }

  json::Value create(const std::string& path) {
    return call("vault_create", {{"path", path}, {"passphrase", kPassphrase}});
  }

  bool is_open() { return state.status().has_value(); }
};

TEST_F(VaultCommandsTest, APassphraseIsChangedLostAndReset) {
  call("workspace_create", {{"name", "Acme"}, {"colour", "#112233"}});
  // The current passphrase is checked first: with both values bad, the error is about the wrong
  // one, and the short new one is reported once the current one is right.
  EXPECT_EQ(ERROR_OF(call("vault_passphrase_change", {{"current", "wrong"}, {"new", "short"}})).code,
            "vault.bad_passphrase");
  EXPECT_EQ(ERROR_OF(call("vault_passphrase_change", {{"current", kPassphrase}, {"new", "short"}})).code,
            "vault.passphrase");
  call("vault_passphrase_change", {{"current", kPassphrase}, {"new", "soon to be forgotten"}});
  call("vault_lock");
  EXPECT_EQ(ERROR_OF(call("workspace_list")).code, "vault.locked");
  EXPECT_EQ(ERROR_OF(open(kPassphrase)).code, "vault.bad_passphrase");

  // Works while the vault is locked, which is when somebody who forgot the passphrase needs it.
  EXPECT_EQ(call("vault_reset_options", {{"path", vault_folder.string()}})["recovery_key"], true);
  EXPECT_EQ(ERROR_OF(reset(std::string(32, 'A'), "written down this time")).code, "vault.recovery_key_wrong");
  // Acme is at index 1 because the fixture's vault already has a workspace.
  EXPECT_EQ(reset(recovery_key, "written down this time")["workspaces"][1]["name"], "Acme");
  EXPECT_EQ(ERROR_OF(open("soon to be forgotten")).code, "vault.bad_passphrase");
  EXPECT_TRUE(is_open()) << "a failed open leaves the open vault open";

  const auto newer_key = call("vault_recovery_key_new", {{"passphrase", "written down this time"}});
  // Making a new recovery key ends the old one, which had still worked for the reset above.
  EXPECT_EQ(ERROR_OF(reset(recovery_key, kPassphrase)).code, "vault.recovery_key_wrong");
  reset(newer_key["recovery_key"].text(), kPassphrase);
  open(kPassphrase);
}

TEST_F(VaultCommandsTest, AVaultWithoutARecoveryKeyIsOfferedOneOnce) {
  // The recovery part is taken out of the header on disk, which leaves a vault that its passphrase
  // still opens but no recovery key can reset.
  auto header = vault::VaultHeader::read(vault_folder);
  header.recovery.reset();
  header.write(vault_folder);
  EXPECT_EQ(ERROR_OF(reset(recovery_key, kPassphrase)).code, "vault.no_recovery_key");
  // Without a grant from an unlock, making a recovery key takes the passphrase.
  EXPECT_EQ(ERROR_OF(call("vault_recovery_key_new")).code, "vault.passphrase");

  // The first unlock makes the offer and the second does not repeat it. The offer carries a grant
  // for one recovery key without the passphrase, so the next such call succeeds and the one after
  // it is refused.
  EXPECT_EQ(unlock()["offer_recovery_key"], true);
  EXPECT_EQ(unlock()["offer_recovery_key"], false);
  EXPECT_THAT(call("vault_recovery_key_new")["recovery_key"].text(), SizeIs(39));
  EXPECT_EQ(ERROR_OF(call("vault_recovery_key_new")).code, "vault.passphrase") << "the grant is spent";
  EXPECT_THAT(call("vault_recovery_status")["recovery_key_made_at"].text(), SizeIs(24));
}

TEST_F(VaultCommandsTest, ItIsAFirstRunOnlyWhileNoVaultIsKnownAndNoneStandsAtTheDefaultPlace) {
  // Moving HOME into the test's folder keeps both ~ and the default place away from the real home
  // folder.
  const test::ScopedVariable home("HOME", folder / "ann");
  const auto first_run = [&] { return call("vault_status")["first_run"]; };
  EXPECT_EQ(first_run(), false) << "a vault is open";
  call("vault_lock");
  // The loop walks over this reply, not the live list, which shrinks with each vault_forget.
  const auto listed = call("vault_list")["vaults"];
  for (const auto& known : listed.items()) call("vault_forget", {{"path", known["path"]}});
  EXPECT_EQ(first_run(), true);

  create("~/elsewhere.vault");
  call("vault_lock");
  EXPECT_EQ(first_run(), false) << "a vault is known";
  call("vault_forget", {{"path", "~/elsewhere.vault"}});
  EXPECT_EQ(first_run(), true);

  create(std::string(call("vault_status")["default_path"].text()));
  call("vault_lock");
  // The vault was created from default_path and is forgotten by its path under ~. With no known
  // vault left, the folder itself is what makes first_run false.
  call("vault_forget", {{"path", "~/Quelmor AI/personal.vault"}});
  EXPECT_EQ(first_run(), false) << "a vault stands at the default place";
}

TEST_F(VaultCommandsTest, VaultsAreRememberedRelativeToHome) {
  const test::ScopedVariable home("HOME", folder / "ann");
  // A list that cannot be parsed does not stop a vault from being created; the list below holds
  // just the two vaults made afterwards.
  test::write_file(folder / "data/vaults.json", "not JSON");
  create(" ~/Clients/acme.vault ");
  EXPECT_EQ(call("vault_status")["path"], (folder / "ann/Clients/acme.vault").string());
  // The path begins with the same letters as the home folder "ann" but lies outside it, so it must
  // be kept in full. Comparing text without regard to folder borders would wrongly shorten it to a
  // path under ~.
  create(folder / "anne/gone.vault");
  // A vault whose folder has gone stays in the list with found set to false, so the user can still
  // see it and forget it.
  fs::remove_all(folder / "anne");

  const auto listed = call("vault_list")["vaults"];
  ASSERT_THAT(listed.items(), SizeIs(2));
  // The vault used last comes first, though it was created second.
  EXPECT_EQ(listed[0]["path"], (folder / "anne/gone.vault").string());
  EXPECT_EQ(listed[0]["found"], false);
  EXPECT_EQ(listed[1]["path"], "~/Clients/acme.vault");
  EXPECT_EQ(listed[1]["name"], "acme");
  EXPECT_EQ(listed[1]["found"], true);
  EXPECT_THAT(call("vault_forget", {{"path", "~/Clients/acme.vault"}})["vaults"].items(),
              ElementsAre(listed[0]));
}

TEST_F(VaultCommandsTest, AFullDiskChangesNothing) {
  const std::string header = test::read_file(vault_folder / "vault.json");
  rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  // Runs the action while no file may grow beyond the given number of bytes. Only the soft limit
  // is lowered: a process without privileges could not raise the hard one again. The limit holds
  // for the whole process, so the guard restores it as soon as the action's error has been caught.
  const auto code_with_room_for = [&](rlim_t bytes, const std::function<void()>& action) {
    const rlimit tight{bytes, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &tight);
    OnExit restore([&] { setrlimit(RLIMIT_FSIZE, &before); });
    return error_from(action).code;
  };

  EXPECT_EQ(code_with_room_for(100,
                               [&] {
                                 call("vault_recovery_key_new", {{"passphrase", kPassphrase}});
                               }),
            "vault.io");
  EXPECT_EQ(code_with_room_for(100, [&] { call("settings_set", {{"theme", "dark"}}); }), "db");
  // The limit of 10,000 bytes lets small files be written, and creation then fails at the
  // database. The parent folder "new" was made by the same call, so it has to go as well.
  EXPECT_EQ(code_with_room_for(10'000, [&] { create(folder / "new/one.vault"); }), "db");
  EXPECT_FALSE(fs::exists(folder / "new"));
  // The header is compared byte for byte: a failed write must not leave it shortened or hold a
  // recovery key that the user was never shown.
  EXPECT_EQ(test::read_file(vault_folder / "vault.json"), header);
  EXPECT_EQ(call("settings_get")["theme"], "system");
}

TEST_F(VaultCommandsTest, AReadOnlyFolderGivesItsError) {
  constexpr uid_t kNobody = 65534;
  // Passing -1 as the group leaves it unchanged. The folder is named separately because the
  // iterator yields what is inside it, not the folder itself.
  const auto give_to = [&](uid_t owner) {
    std::ignore = ::chown(vault_folder.c_str(), owner, -1);
    for (const auto& entry : fs::recursive_directory_iterator(vault_folder)) {
      std::ignore = ::chown(entry.path().c_str(), owner, -1);
    }
  };
  // Taking the write right from the folder stops files from being created, renamed or removed in
  // it, while the files already there keep their own modes.
  fs::permissions(vault_folder, fs::perms::owner_write, fs::perm_options::remove);
  // Root may write anywhere, so the vault becomes that of a user who lacks the right.
  const bool was_root = geteuid() == 0;
  // The files must change hands before the effective user does, since giving files away takes
  // root's rights.
  if (was_root) give_to(kNobody);
  ASSERT_TRUE(!was_root || seteuid(kNobody) == 0);
  OnExit restore([&] {
    // Root's rights must come back first, because both giving the files back and changing a mode
    // afterwards depend on them.
    if (was_root) std::ignore = seteuid(0), give_to(0);
    fs::permissions(vault_folder, fs::perms::owner_write, fs::perm_options::add);
  });

  // A folder that only its owner may change is one that cannot be written, for the user.
  for (const AppError& refusal : {ERROR_OF(call("vault_recovery_key_new", {{"passphrase", kPassphrase}})),
                                  ERROR_OF(create(vault_folder / "inner"))}) {
    EXPECT_EQ(
        refusal.text(),
        "vault.read_only: The vault is on a disk or in a folder that cannot be written, so nothing in it "
        "can be changed.");
  }
  EXPECT_TRUE(is_open());
}

TEST_F(VaultCommandsTest, AVaultThatAnotherProgramHoldsSaysSo) {
  // The fixture must let go of the vault before the second connection can take it.
  call("vault_lock");
  const auto other = vault::open_as(vault_folder, SecretString(kPassphrase), test::kCheapCosts);
  // SQLite's exclusive transaction keeps other connections out of the database until it ends, so
  // unlock has to fail with an error that tells this from a wrong passphrase.
  other.conn().execute_script("BEGIN EXCLUSIVE");
  const AppError refusal = ERROR_OF(unlock());
  // The hold ends before the checks, so that the last unlock meets a free database.
  other.conn().execute_script("ROLLBACK");
  EXPECT_EQ(refusal.text(),
            "vault.busy: Another window or program is changing this vault, so it could not be used just now. "
            "Try again once it is done.");
  EXPECT_NO_THROW(unlock());
}

// Only their owner may read them, whether its folder is closed to others or only its files are.
TEST_F(VaultCommandsTest, AVaultOfAnotherUserSaysWhose) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may act as another user";
  constexpr uid_t kNobody = 65534;
  call("vault_lock");
  // The other user must be able to pass through the test's folder; otherwise the refusal would
  // come from there and not from the vault.
  fs::permissions(folder.path(), fs::perms::others_exec, fs::perm_options::add);
  // With the first mode the other user cannot enter the vault's folder. With the second they can
  // pass into it, but its files are closed to them. Both must give the same message.
  for (const auto folder_mode : {fs::perms::owner_all, fs::perms::owner_all | fs::perms::others_exec}) {
    fs::permissions(vault_folder, folder_mode);
    ASSERT_EQ(seteuid(kNobody), 0);
    const AppError refusal = ERROR_OF(unlock());
    // The real user is still root, so the effective one can be set back. It happens before the
    // check and is asserted, because the passes that follow need root to change modes.
    ASSERT_EQ(seteuid(0), 0);
    EXPECT_EQ(refusal.message,
              "This vault belongs to another user of the computer, and only they may read its files. Open it "
              "as that user, or ask them to export what you need.");
  }
}

TEST_F(VaultCommandsTest, OnlyTheUserMayReadAVaultsFiles) {
  // With an empty umask nothing is masked out, so private modes must come from the program's own
  // calls and not from the setting of whoever runs the tests.
  const mode_t umask_before = umask(0);
  OnExit restore([&] { umask(umask_before); });
  // Includes the top itself, so a single file gives one entry and a folder counts along with its
  // contents.
  const auto modes_under = [](const fs::path& top) {
    std::map<fs::path, fs::perms> modes{{top, fs::status(top).permissions()}};
    if (fs::is_directory(top)) {
      for (const auto& entry : fs::recursive_directory_iterator(top))
        modes[entry] = entry.status().permissions();
    }
    return modes;
  };
  const auto expect_private = [&](const fs::path& top) {
    for (const auto& [path, mode] : modes_under(top)) {
      EXPECT_EQ(mode, fs::is_directory(path) ? fs::perms::owner_all
                                             : fs::perms::owner_read | fs::perms::owner_write)
          << path;
    }
  };

  const fs::path place = folder / "private.vault";
  create(place.string());
  state.with_vault([](vault::Vault& vault) {
    vault::blobs::put(vault.folder(), vault.blob_key(), vault.id(), bytes_of("x"));
  });
  // Changing the passphrase to itself keeps it usable below while still putting what the change
  // writes under the check.
  call("vault_passphrase_change", {{"current", kPassphrase}, {"new", kPassphrase}});
  call("vault_lock");
  // The count includes the vault's folder itself. It keeps the mode check from passing on a vault
  // that lacks some of its files.
  EXPECT_THAT(modes_under(place), SizeIs(6));
  expect_private(place);
  expect_private(folder / "data");

  // As an older version left them.
  const auto readable = fs::perms::group_read | fs::perms::others_read | fs::perms::others_exec;
  // Rights are added to the folder and its contents, and the open below must take them away again.
  for (const auto& [path, mode] : modes_under(place)) fs::permissions(path, readable, fs::perm_options::add);
  call("vault_open", {{"path", place.string()}, {"passphrase", kPassphrase}});
  expect_private(place);

  shell.will_choose(folder / "exported.docx");
  call("text_export",
       {{"format", "docx"},
        {"blocks", json::try_read<json::Value>(R"([{"kind":"code","text":"Dear Ann"}])").value()},
        {"suggested_name", "Ann"}});
  expect_private(folder / "exported.docx");
}

// Opening a vault removes blobs that no record names, but spares those newer than the database's
// last write, since a store may have written the blob and not yet its record. The five files cover
// each side of that rule.
TEST_F(VaultCommandsTest, WhatAStoreThatWasCutShortLeftGoesAtTheNextOpen) {
  constexpr std::string_view kGoneWorkspace = "0190aaaa-0000-7000-8000-000000000000";
  std::map<std::string, fs::path> blob;
  state.with_vault([&](vault::Vault& vault) {
    // The first entry spells out its type so that the list's element type can be deduced; the
    // others can then be plain braces.
    for (const auto& [name, workspace] : {std::pair{"recorded", std::string_view(workspace_id)},
                                          {"unrecorded", workspace_id},
                                          {"being stored", workspace_id},
                                          {"of a deleted workspace", kGoneWorkspace}}) {
      const std::string id = vault::blobs::put(vault.folder(), vault.blob_key(), workspace, bytes_of(name));
      blob[name] = vault::blobs::path_of(vault.folder(), workspace, id);
    }
    // This row makes the first blob a recorded one. A blob's id is its file name without the
    // extension, hence the stem.
    db::document::insert(vault.conn(), {.id = "d",
                                        .workspace_id = workspace_id,
                                        .name = "a.txt",
                                        .created_at = ids::now(),
                                        .blob_id = blob["recorded"].stem().string()});
  });
  blob["half written"] = test::write_file(fs::path(blob["recorded"]).replace_extension(".partial"), "half");
  call("vault_lock");
  // Read after the lock, when the database is no longer written by this vault, so the file times
  // set below keep their order relative to it.
  const auto committed = fs::last_write_time(vault_folder / "vault.db");
  for (const auto& [name, file] : blob) fs::last_write_time(file, committed - std::chrono::hours(1));
  // One second newer than the database is enough to count as being stored, while the others are an
  // hour older. The recorded blob is just as old and stays because of its row.
  fs::last_write_time(blob["being stored"], committed + std::chrono::seconds(1));

  unlock();
  std::map<std::string, bool> kept;
  for (const auto& [name, file] : blob) kept[name] = fs::exists(file);
  // The map sorts by name, so the expected pairs stand in alphabetical order and not in the order
  // of storing.
  EXPECT_THAT(kept, ElementsAre(std::pair("being stored", true), std::pair("half written", false),
                                std::pair("of a deleted workspace", false), std::pair("recorded", true),
                                std::pair("unrecorded", false)));
}

TEST_F(VaultCommandsTest, AVaultOpensForReadingWhereItsDiskTakesNoChanges) {
  if (!test::SmallDisk::possible()) GTEST_SKIP() << "no disk of its own can be mounted here";
  call("workspace_create", {{"name", "Acme"}, {"colour", "#112233"}});
  call("vault_lock");
  const std::tuple<void (*)(test::SmallDisk&), const char*, const char*> cases[] = {
      {[](test::SmallDisk& disk) { disk.fill_leaving(4096); }, "vault.disk_full", "is full"},
      {[](test::SmallDisk& disk) { disk.make_read_only(); }, "vault.read_only", "cannot be written"},
  };
  for (const auto& [limit, code, words] : cases) {
    test::SmallDisk disk(16 << 20);
    // The copy has to be made before the limit is applied, since it could not be written
    // afterwards.
    fs::copy(vault_folder, disk / "copy.vault", fs::copy_options::recursive);
    limit(disk);

    const auto opened =
        call("vault_open", {{"path", (disk / "copy.vault").string()}, {"passphrase", kPassphrase}});
    // Reading goes on as usual: Acme was added before the copy, and it is the later
    // workspace_create that meets the limit.
    EXPECT_EQ(opened["workspaces"][1]["name"], "Acme") << code;
    EXPECT_THAT(call("vault_status")["notice"].text(), HasSubstr(words));
    const AppError refusal = ERROR_OF(call("workspace_create", {{"name", "Other"}, {"colour", "#112233"}}));
    EXPECT_EQ(refusal.code, code);
    EXPECT_THAT(refusal.message, HasSubstr(words));
    // The disk goes away at the end of the pass, so the vault on it is closed first.
    call("vault_lock");
  }
  unlock();
  EXPECT_FALSE(call("vault_status").find("notice")) << "a sound disk is no news";
}

TEST_F(VaultCommandsTest, TheVaultLocksWhenTheUserIsAwayWhateverRunsInTheBackground) {
  // The watch runs no check by itself here; wake makes it compare the clock with the last
  // activity.
  autolock::Watch watch(state);
  std::stop_source answer;
  state.register_stream("answer", answer);
  call("settings_set", {{"auto_lock_minutes", 5}});

  clock.pass(4min);
  call("vault_touch");
  // The count restarts at vault_touch, so the idle time is now 4 minutes 59.9 seconds, although 8
  // minutes 59.9 seconds have passed since the start.
  clock.pass(5min - 100ms);
  {
    // While this object lives, calls count as background work. If workspace_list restarted the
    // count, the vault would still be open after the next 100 ms.
    const Background background;
    call("workspace_list");
  }
  watch.wake();
  EXPECT_TRUE(is_open());

  // This brings the idle time to exactly 5 minutes, which is already enough to lock.
  clock.pass(100ms);
  watch.wake();
  EXPECT_FALSE(is_open());
  // Locking also asks registered streams to stop, so an answer under way does not carry on with a
  // closed vault.
  EXPECT_TRUE(answer.stop_requested());
  EXPECT_THAT(shell.events("vault-locked"), ElementsAre(json::parse(R"({"reason":"idle","minutes":5})")));
}

TEST_F(VaultCommandsTest, TheVaultLocksAfterSleepThatHappenedWhileItWasOpen) {
  autolock::Watch watch(state);
  call("vault_lock");
  // This sleep falls while the vault is locked. The watch must take note of it at wake, or the
  // unlock that follows would be undone by a sleep that was already over.
  clock.sleep(10min);
  watch.wake();
  unlock();
  // A gap of 30 seconds is still tolerated, and so is a clock set back by an hour. Waking after
  // each one keeps them from adding up.
  for (auto harmless : {30s, -3600s}) {
    clock.sleep(harmless);
    watch.wake();
  }
  EXPECT_TRUE(is_open());

  // One second more than the tolerated gap locks the vault, with no regard to how long the user
  // was idle.
  clock.sleep(31s);
  watch.wake();
  EXPECT_FALSE(is_open());
  EXPECT_THAT(shell.events("vault-locked"), ElementsAre(json::parse(R"({"reason":"sleep","minutes":15})")));
}

}
}
