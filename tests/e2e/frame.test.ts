// The sidebar, its menus and the model screen.

import { type App, expect, test } from "./harness";
import { photograph } from "./harness/looks";
import { GOOD_KEY, StubProvider } from "./harness/provider";
import { createVault, createWorkingVault } from "./harness/vault";

const HOSTILE_NAME = `<img src=x onerror=alert(1)> ${"W".repeat(50)}`;

const focused = (app: App) => app.evaluate(() => document.activeElement?.textContent);

test("providers are added, tested, edited, chosen and removed", async ({ app }) => {
  const base_url = (await StubProvider.start()).url;
  const fields = { kind: "openai_compatible", base_url, region: "us", terms: "", zero_retention: true };
  await createVault(app);
  await app.call("provider_add", { ...fields, name: HOSTILE_NAME, api_key: GOOD_KEY });
  await app.reload();
  await app.click("Model");

  await app.click("Add a provider");
  await app.click("OpenAI-compatible");
  await app.type("API key", "sk-wrong");
  await app.type("Base URL", base_url);
  await app.type("Name", "Chambers");
  // Nothing is known of an endpoint of one's own: where it runs is declared, as the audit records it.
  expect(
    await app.evaluate(() =>
      [...document.querySelectorAll(".provider-form select option")].map((one) => one.textContent),
    ),
  ).toEqual(["Choose where it runs…", "European Union", "United States", "Global", "This computer"]);
  expect(await app.texts("button:disabled")).toContain("Save key");
  await photograph(app, "providers/own-region");
  await app.choose("Region", "European Union");
  await app.click("Save key");
  // A key is tried when it is saved: a refused one is not kept, and the provider's answer is told.
  await app.waitForText("Not saved. The provider answered with status 401: it does not accept this key.");
  expect(await app.call("provider_list")).toHaveLength(1);
  await photograph(app, "providers/refused");
  await app.type("API key", GOOD_KEY);
  // The refusal was of the key that is no longer there.
  await app.waitForNoText("Not saved.");
  await app.click("Save key");
  await expect.poll(() => app.texts(".provider-test")).toEqual(["2 models available", "2 models available"]);
  expect(await app.text("main")).toContain(HOSTILE_NAME);
  await photograph(app, "providers/list");

  await app.click("Edit Chambers");
  await app.type("API key", "sk-wrong");
  await photograph(app, "providers/edit");
  await app.type("Name", "Chambers renamed");
  await app.click("Save changes");
  // A wrong key never takes the place of one that works, nor does anything else of that save.
  await app.waitForText("Not saved, and the key in use stays. The provider answered with status 401");
  await photograph(app, "providers/edit-refused");
  await app.click("Cancel");
  await expect.poll(() => app.texts(".provider-test")).toEqual(["2 models available", "2 models available"]);
  expect(await app.text("main")).not.toContain("Chambers renamed");

  await app.click("Use Chambers");
  await expect.poll(() => app.text("nav")).toContain("Chambers, EU");
  await app.click("Remove Chambers");
  await expect.poll(() => app.text("nav")).toContain(HOSTILE_NAME);
  await app.click(`Remove ${HOSTILE_NAME}`);
  await app.waitForText("No provider yet.");
  expect(await app.text(".top-bar")).toBe("Model");
});

test("without a provider everything local is reachable, and only asking needs one", async ({ app }) => {
  await createVault(app);
  await app.reload();
  await app.waitForText("Add a provider key");
  await app.click("Documents");
  await app.waitForText("Add a document");
  await photograph(app, "providers/documents-without");
  await app.click("Find a document");
  await app.waitForText("Nothing to search yet");
  await app.click("Audit log");
  await app.waitForText("Nothing has been sent from this workspace yet.");
  await app.click("Dictionary");
  await app.waitForText("Nothing yet.");
  for (const asking of ["New chat", "Edit a document"]) {
    await app.click(asking);
    await app.waitForText("Add a provider key");
    expect(await app.text(".top-bar")).toBe("Set up a provider");
  }
});

test("the sidebar shows the current workspace's chats and folder progress", async ({ app }) => {
  const personal = await createVault(app);
  const other = await app.call<{ id: string }>("workspace_create", { name: HOSTILE_NAME, colour: "#B9772A" });
  await app.call("conversation_create", { workspace_id: personal, title: "Holiday plans" });
  await app.call("conversation_create", { workspace_id: other.id, title: HOSTILE_NAME });
  await app.reload();
  await app.waitForText("Today Holiday plans");

  const progress = {
    workspace_id: other.id,
    done: 3,
    total: 12,
    added: 3,
    updated: 0,
    failed: [],
    skipped: [],
    missing: [],
  };
  await app.emit("folder-progress", { ...progress, phase: "reading", current: "Lease.pdf" });
  await app.click("Personal");
  expect(await app.text("nav")).not.toContain("Reading");
  await app.press("ArrowDown", "Enter");
  await app.waitForText(`Today ${HOSTILE_NAME}`);
  await app.waitForText("Reading 4 of 12: Lease.pdf");
  expect(await app.text("nav")).not.toContain("Holiday plans");
  await app.click({ css: "[aria-haspopup=menu]" });
  await photograph(app, "frame/workspaces");

  await app.emit("folder-progress", { ...progress, phase: "done" });
  await expect.poll(() => app.texts("nav [role=progressbar]")).toEqual([]);
});

test("a chat is deleted through its menu and a confirmation", async ({ app }) => {
  const workspace_id = await createVault(app);
  await app.call("conversation_create", { workspace_id, title: "Holiday plans" });
  await app.reload();
  const askToDelete = async () => {
    await app.rightClick("Holiday plans");
    await expect.poll(() => focused(app)).toBe("Delete chat…");
    await app.screenshot("frame/menu");
    await app.press("Enter");
    await expect.poll(() => focused(app)).toBe("Cancel");
  };

  await askToDelete();
  await photograph(app, "frame/confirm");
  await app.click("Its messages are removed");
  await app.press("Tab", "Tab", "Shift+Tab");
  expect(await focused(app)).toBe("Cancel");
  await app.clickAt({ x: 600, y: 20 });
  await app.waitForNoText("Its messages are removed");

  await askToDelete();
  await app.press("Escape");
  await app.waitForNoText("Its messages are removed");

  await askToDelete();
  await app.click({ label: "Delete chat", within: "[role=alertdialog]" });
  await app.waitForNoText("Holiday plans");
  expect(await app.call("conversation_list", { workspace_id })).toEqual([]);
});

test("a right-click offers to copy selected text, and nothing otherwise", async ({ app }) => {
  await createVault(app);
  await app.reload();
  const heading = await app.pointOf("Local models are not wired up yet.");
  await app.clickAt({ x: 300, y: 500 }, 2);
  expect(await app.texts("[role=menu]")).toEqual([]);

  await app.evaluate(
    ({ x, y }) => getSelection()?.selectAllChildren(document.elementFromPoint(x, y) as Node),
    heading,
  );
  await app.clickAt({ x: heading.x - 250, y: heading.y }, 2);
  await app.click("Copy");
  await app.click({ css: "input[aria-label=Name]" });
  await app.press("Control+v");
  await expect.poll(() => app.text("input[aria-label=Name]")).toBe("Local models are not wired up yet.");
});

test("a fault in a screen shows what broke, and reloading finds the vault still open", async ({ app }) => {
  const workspace_id = await createWorkingVault(app);
  await app.reload();
  await app.click("Documents");
  await app.waitForText("No documents yet.");
  // A progress without its lists stands in for a fault of the page.
  await app.emit("folder-progress", { workspace_id, phase: "done", done: 0, total: 0, added: 0, updated: 0 });
  await app.waitForText("Something in the app broke");
  expect(await app.text(".fault-details")).toMatch(/^TypeError /);
  await photograph(app, "frame/fault");
  await app.click("Reload the app");
  await app.waitForText("Lock vault");
});
