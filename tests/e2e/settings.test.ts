import { type App, expect, test } from "./harness";
import { photograph } from "./harness/looks";
import { createVault, PASSPHRASE, unlock } from "./harness/vault";

async function openSettings(app: App) {
  await createVault(app);
  await app.reload();
  await app.click("Settings");
}

const look = (app: App) => app.evaluate(() => ({ ...document.documentElement.dataset }));

test("a palette and a theme apply at once, and before a vault is open", async ({ app }) => {
  await openSettings(app);
  await app.waitForText("Made on");
  expect(await look(app)).toEqual({ palette: "quelmor" });
  await photograph(app, "settings/quelmor");

  for (const [label, palette] of [
    ["Clinic", undefined],
    ["Ledger", "ledger"],
    ["Ink", "ink"],
  ] as const) {
    await app.click({ label, css: "[role=radio]" });
    await expect.poll(() => look(app)).toEqual({ palette });
    await photograph(app, `settings/${label.toLowerCase()}`);
  }

  await app.click("System");
  await app.press("ArrowLeft");
  await expect.poll(() => look(app)).toEqual({ palette: "ink", theme: "dark" });
  await app.call("vault_lock");
  await app.reload();
  expect(await look(app)).toEqual({ palette: "ink", theme: "dark" });
});

test("terms that are being typed outlast the saving of another setting", async ({ app }) => {
  await openSettings(app);
  await app.type("Always replace in every workspace", " \n\n");
  expect(await app.texts("button:disabled")).toContain("Save terms");

  await app.type("Always replace in every workspace", " Kestrel \n\nkestrel\nHarrow");
  await app.choose("Lock after", "5 minutes");
  await app.waitForText("Saved.");
  expect(await app.texts("textarea")).toEqual([" Kestrel \n\nkestrel\nHarrow", ""]);

  await app.click("Save terms");
  await app.waitForText("The terms apply from the next message or document.");
  await expect.poll(() => app.texts("textarea")).toEqual(["Kestrel\nHarrow", ""]);
  expect(await app.call("settings_get")).toMatchObject({
    auto_lock_minutes: 5,
    global_always_replace: ["Kestrel", "Harrow"],
  });
  await photograph(app, "settings/terms");
  // Typing again makes the word that the terms were saved untrue.
  await app.type("Never replace in every workspace", "Supreme Court");
  await app.waitForNoText("The terms apply from the next message or document.");
  await photograph(app, "settings/terms-typed-again");
});

test("changing the passphrase needs the current one", async ({ app }) => {
  await openSettings(app);
  await app.click("Change passphrase…");
  await app.type("Current passphrase", "not the passphrase");
  await app.type("New passphrase", "a different passphrase");
  await app.type("New passphrase again", "a different passphrase");
  await app.press("Enter");
  await app.waitForText("The passphrase is not correct.");
  await photograph(app, "settings/passphrase");

  await app.type("Current passphrase", PASSPHRASE);
  await app.press("Enter");
  await app.waitForText("Passphrase changed.");
  await app.click("Lock vault");
  await unlock(app, "a different passphrase");
});
