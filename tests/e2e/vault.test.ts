// The screens before the frame, and the way back to them through a lock.

import { execFileSync } from "node:child_process";
import {
  chmodSync,
  cpSync,
  existsSync,
  mkdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { onTestFinished } from "vitest";
import { App, expect, test } from "./harness";
import { photograph } from "./harness/looks";
import { GOOD_KEY, StubProvider } from "./harness/provider";
import { createVault, PASSPHRASE, unlock, VAULT_NAME } from "./harness/vault";

const NEW_PASSPHRASE = "a different passphrase";

/** All that the page holds where it could be read: its markup, its fields and its storage. */
function everythingIn(app: App): Promise<string> {
  return app.evaluate(() => {
    const fields = [...document.querySelectorAll<HTMLInputElement>("input, textarea")];
    return JSON.stringify([
      document.documentElement.outerHTML,
      fields.map(({ value }) => value),
      localStorage,
      sessionStorage,
    ]);
  });
}

test("a first start: create a vault, add a provider, forget the passphrase and reset it", async ({ app }) => {
  await app.waitForText("Getting ready");
  await app.screenshot("vault/machine-check");
  // Nothing to unlock yet: the first screen makes a vault, and opening one elsewhere is a click away.
  await app.waitForText("Create your vault");
  await app.waitForText("Kept in ~/Quelmor AI");
  await photograph(app, "vault/first-start");
  await app.click("Open an existing vault");
  expect(await app.texts("[aria-label='Vault location']")).toEqual(["~/Quelmor AI/personal.vault"]);
  await app.click("Create a new vault");
  await app.type("Vault name", "  Client work.VAULT ");
  await app.waitForText("Saved as ~/Quelmor AI/Client work.vault");
  await app.type("Passphrase", "too short");
  await app.type("Passphrase again", "too short");
  await app.click("Create vault");
  await app.waitForText("Choose a passphrase of at least 12 characters.");
  await photograph(app, "vault/create");
  // A slip of the hand in a passphrase typed once would leave a vault that nobody can open.
  await app.type("Passphrase", PASSPHRASE);
  await app.type("Passphrase again", `${PASSPHRASE}.`);
  await app.click("Create vault");
  await app.waitForText("The two passphrases are not the same.");
  await photograph(app, "vault/create-differ");
  expect(existsSync(app.path("Quelmor AI", "Client work.vault"))).toBe(false);
  await app.type("Passphrase again", PASSPHRASE);
  await app.press("Enter");

  await app.waitForText("Save your recovery key");
  const key = (await app.text("output")).replaceAll(" ", "");
  expect(key).toMatch(/^(\w{4}-){7}\w{4}$/);
  await app.click("Copy");
  await app.waitForText("Copied.");
  // Saved over a file that others could read, the key still becomes the user's alone.
  writeFileSync(app.path("key.txt"), "an older note");
  chmodSync(app.path("key.txt"), 0o644);
  await app.answerDialog(app.path("key.txt"));
  await app.click("Save as a file");
  await app.waitForText("Saved. Move the file off this computer");
  expect(readFileSync(app.path("key.txt"), "utf8")).toContain(`for the vault "Client work"\n\n${key}\n`);
  expect(statSync(app.path("key.txt")).mode & 0o777).toBe(0o600);
  expect(await app.texts("button:disabled")).toEqual(["Continue"]);
  await photograph(app, "vault/recovery-key");
  await app.click("I have kept it somewhere safe");
  await app.click("Continue");

  await app.waitForText("Set up a provider");
  await app.click("OpenAI-compatible");
  await app.type("API key", GOOD_KEY);
  await app.type("Base URL", (await StubProvider.start()).url);
  await app.type("Name", "Chambers");
  await app.choose("Region", "European Union");
  await photograph(app, "providers/first");
  await app.click("Save key");
  await app.click("Chambers, EU");
  await app.waitForText("2 models available");

  await app.click("Lock vault");
  await app.pointOf("Your vaults");
  await app.type("Passphrase", "not the passphrase");
  await app.click("Unlock");
  await app.waitForText("The passphrase is not correct.");
  expect(await app.texts("[type=password]")).toEqual(["not the passphrase"]);
  await photograph(app, "vault/wrong-passphrase");

  await app.click("Forgot passphrase?");
  await app.waitForText("Use my recovery key");
  await photograph(app, "vault/forgot");
  await app.click("Use my recovery key");
  await app.type("Recovery key", key.toLowerCase().replaceAll("-", " "));
  await app.type("New passphrase", NEW_PASSPHRASE);
  await app.type("New passphrase again", "a slip of the hand");
  await app.click("Set passphrase and unlock");
  await app.waitForText("The two new passphrases are not the same.");
  await photograph(app, "vault/reset");
  await app.type("New passphrase again", NEW_PASSPHRASE);
  await app.waitForNoText("The two new passphrases are not the same.");
  await app.click("Set passphrase and unlock");
  await app.waitForText("Chambers, EU");

  await app.restart();
  await unlock(app, NEW_PASSPHRASE);
  await app.waitForText("Chambers, EU");
});

test("a failed machine check lets the user go on, and runs again next time", async () => {
  const app = await App.launch({ TW_SIDECAR_PYTHON: "/bin/false" }, { resources: false });
  onTestFinished(() => app.close());
  await app.waitForText("It will be tried again next time.");
  await photograph(app, "vault/machine-check-failed");
  await app.click("Continue anyway");
  await app.waitForText("Create your vault");
  expect(await app.call("machine_status")).toEqual({ checked: false });
});

test("a vault without a recovery key is offered one", async ({ app }) => {
  await createVault(app);
  await app.call("vault_lock");
  const header = app.path(VAULT_NAME, "vault.json");
  writeFileSync(header, JSON.stringify({ ...JSON.parse(readFileSync(header, "utf8")), recovery: undefined }));
  await app.reload();
  await app.pointOf("Your vaults");
  await app.type("Passphrase", PASSPHRASE);
  await app.press("Enter");

  await app.click({ css: "button", label: "Make a recovery key" });
  await app.click("I have kept it somewhere safe");
  const recovery_key = (await app.text("output")).replaceAll(" ", "");
  await app.click("Continue");
  await app.click("Lock vault");
  await app.waitForText("Open your vault");
  const reset = { path: app.path(VAULT_NAME), recovery_key, passphrase: NEW_PASSPHRASE };
  await expect(app.call("vault_reset_with_recovery_key", reset)).resolves.toBeDefined();
});

test("a lock leaves nothing of the vault in the page, and only the workspace is remembered", async ({
  app,
}) => {
  await createVault(app);
  const { id } = await app.call<{ id: string }>("workspace_create", {
    name: "Harrow v Finch",
    colour: "#B9772A",
  });
  const chat = await app.call<{ id: string }>("conversation_create", {
    workspace_id: id,
    title: "Settlement terms",
  });
  // A chat with a question in it; one made for a question that never left goes with the lock.
  await app.alterVault(
    `INSERT INTO message (id, conversation_id, workspace_id, role, content_real, created_at)
     VALUES ('question', '${chat.id}', '${id}', 'user', 'What are the terms?', '2026-01-01T00:00:00.000Z')`,
  );
  await app.reload();
  await app.click("Personal");
  await app.click("Harrow v Finch");
  await app.click("Settings");
  await app.type("Always replace in every workspace", "Project Kestrel");
  await app.click("Make a new recovery key…");
  await app.type("Current passphrase", PASSPHRASE);
  await app.press("Enter");
  await app.waitForText("Save your recovery key");
  const secrets = ["Harrow", "Settlement", "Kestrel", `${(await app.text("output")).slice(0, 4)}-<wbr>`];
  await app.rightClick("Settlement terms");
  await app.click("Delete chat…");
  await app.press("Control+Shift+p");
  const before = await everythingIn(app);
  for (const secret of [...secrets, 'class=\\"provider\\"']) expect(before).toContain(secret);

  await app.press("Control+l");
  await app.waitForText("Open your vault");
  const after = await everythingIn(app);
  for (const secret of [...secrets, PASSPHRASE, 'class=\\"provider\\"']) expect(after).not.toContain(secret);

  await unlock(app);
  await app.waitForText("Settlement terms");
  expect(await app.texts("[aria-current], [role=alertdialog], output")).toEqual([]);
});

test("a lock by the core says why, until a vault is opened", async ({ app }) => {
  await createVault(app);
  await app.reload();
  await app.waitForText("Lock vault");
  await app.call("vault_lock");
  await app.emit("vault-locked", { reason: "idle", minutes: 15 });
  await app.waitForText("Locked after 15 minutes without activity.");
  await app.pointOf("Your vaults");

  // Before the frame, too, a lock takes away a key that is being shown.
  await app.click("Create a new vault");
  await app.type("Vault name", "Second");
  await app.type("Passphrase", PASSPHRASE);
  await app.type("Passphrase again", PASSPHRASE);
  await app.press("Enter");
  await app.waitForText("Save your recovery key");
  await app.call("vault_lock");
  await app.emit("vault-locked", { reason: "sleep", minutes: 15 });
  await app.waitForText("Locked while the computer was asleep.");
  expect(await app.texts("output")).toEqual([]);

  await unlock(app);
  await app.click("Lock vault");
  await app.waitForText("Open your vault");
  expect(await app.text()).not.toContain("Locked");
});

test("the picker offers the known vaults, forgets one that has gone and opens one from elsewhere", async ({
  app,
}) => {
  await createVault(app);
  await createVault(app, "Gone.vault");
  await app.call("vault_lock");
  rmSync(app.path("Gone.vault"), { recursive: true });
  await app.reload();

  await app.waitForText(`~/${VAULT_NAME}`);
  await app.choose("Your vaults", "Gone (not found)");
  await app.type("Passphrase", PASSPHRASE);
  expect(await app.texts("button:disabled")).toEqual(["Unlock"]);
  expect(await app.text()).not.toContain("Forgot passphrase?");
  await photograph(app, "vault/not-found");
  await app.click("Remove Gone from the list");
  await expect.poll(() => app.texts("option")).toEqual(["Client work"]);

  await app.click("Open another vault");
  await app.answerDialog(app.path(VAULT_NAME));
  await app.click("Change");
  await expect.poll(() => app.texts("[aria-label='Vault location']")).toEqual([app.path(VAULT_NAME)]);
  await app.click("Unlock");
  await app.waitForText("Lock vault");
  expect(await app.text()).toContain(VAULT_NAME);
});

test("a damaged vault is not taken for a wrong passphrase", async ({ app }) => {
  await createVault(app);
  await app.call("vault_lock");
  const database = app.path(VAULT_NAME, "vault.db");
  const bytes = readFileSync(database);
  bytes.writeUInt8(bytes.readUInt8(100) ^ 1, 100);
  writeFileSync(database, bytes);

  await app.reload();
  await app.pointOf("Your vaults");
  await app.type("Passphrase", PASSPHRASE);
  await app.press("Enter");
  await app.waitForText("The vault's database is damaged");
  expect(await app.text()).not.toContain("The passphrase is not correct.");
  await photograph(app, "vault/damaged");
});

test("a vault on a disk that cannot be written opens for reading, and says so", async ({ app, skip }) => {
  // A disk can be made read-only only by mounting one, which takes root, and not in every container.
  const disk = app.path("disk");
  mkdirSync(disk);
  try {
    execFileSync("mount", ["-t", "tmpfs", "-o", "size=16m", "tmpfs", disk], { stdio: "ignore" });
  } catch {
    skip();
  }
  await createVault(app);
  await app.call("vault_lock");
  try {
    cpSync(app.path(VAULT_NAME), join(disk, VAULT_NAME), { recursive: true });
    execFileSync("mount", ["-o", "remount,ro", disk]);

    await app.reload();
    await app.click("Open another vault");
    await app.answerDialog(join(disk, VAULT_NAME));
    await app.click("Change");
    await app.type("Passphrase", PASSPHRASE);
    await app.click("Unlock");
    await app.waitForText("so it is open for reading only");
    await photograph(app, "vault/read-only");
    await app.call("vault_lock");
  } finally {
    execFileSync("umount", ["--lazy", disk]);
  }
});

test("the first screen loads no PDF code", async ({ app }) => {
  await app.waitForText("Quelmor AI");
  // The PDF library announces itself under this name as soon as its module runs.
  expect(await app.evaluate(() => "pdfjsLib" in globalThis)).toBe(false);
});
