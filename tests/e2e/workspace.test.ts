import { mkdirSync } from "node:fs";
import { type App, expect, test } from "./harness";
import { writeText } from "./harness/files";
import { photograph } from "./harness/looks";
import { StubProvider } from "./harness/provider";
import { createWorkingVault, unlock } from "./harness/vault";

async function fromWorkspaceMenu(app: App, item: string) {
  await app.click({ css: ".side-workspace > button" });
  await app.click({ label: item, css: "[role=menuitem]" });
}

async function startWorkspace(app: App, name: string, folder: string) {
  await createWorkingVault(app);
  await app.reload();
  await fromWorkspaceMenu(app, "New workspace");
  await app.type("Name", name);
  await app.answerDialog(folder);
  await app.click("Choose…");
  await app.waitForText("Leave the originals in the folder");
}

const workspaces = (app: App) =>
  app.call<{ name: string; policy: { detection_categories: string[] } }[]>("workspace_list");

test("a workspace is made from a preset and a folder, changed, and deleted by its name", async ({ app }) => {
  writeText(app, "Harrow/memo.txt", "Send the accounts to ann@example.com by 3 May 2024.");
  await startWorkspace(app, "Harrow", app.path("Harrow"));
  await app.click("Accounting and finance");
  await photograph(app, "workspace/new");
  await app.click("Create workspace");
  await app.waitForText("1 document in Harrow.");
  await app.waitForText("1 identity found");

  await fromWorkspaceMenu(app, "Workspace settings");
  await app.click("Dates");
  await app.click("Local-only");
  await app.waitForText("No local model is set up yet");
  await app.type("Never replace", "ACME\nacme");
  await app.click("Chambers, EU");
  await app.click("Save");
  await app.waitForText("use Re-read all in Documents");
  expect((await workspaces(app)).find(({ name }) => name === "Harrow")?.policy).toMatchObject({
    local_only: true,
    never_replace: ["ACME"],
    allowed_providers: [{ region: "eu" }],
    detection_categories: expect.arrayContaining(["date"]),
  });
  await photograph(app, "workspace/policy");
  // The word that they were saved holds only until they are edited again.
  await app.click("Places");
  await app.waitForNoText("Saved.");
  await photograph(app, "workspace/edited-after-save");

  await app.type("Type the workspace name to confirm", "harrow");
  expect(await app.texts("button:disabled")).toContain("Delete workspace");
  await app.type("Type the workspace name to confirm", "Harrow ");
  await photograph(app, "workspace/delete");
  await app.click("Delete workspace");
  await app.waitForNoText("Harrow");
  expect(await workspaces(app)).toHaveLength(1);
});

test("a workspace whose folder fails is still listed, and a second try finishes it", async ({ app }) => {
  await startWorkspace(app, "Harrow", app.path("unplugged"));
  await app.click("Create workspace");
  await app.pointOf({ css: "[role=alert]" });
  await app.click({ css: ".side-workspace > button" });
  expect(await app.text("[role=menu]")).toContain("Harrow");
  await app.press("Escape");

  mkdirSync(app.path("unplugged"));
  await app.click("Create workspace");
  await app.waitForText("0 documents in Harrow.");
  expect(await workspaces(app)).toHaveLength(2);
});

test("a provider removed from the vault can be taken off the allowed list", async ({ app }) => {
  await createWorkingVault(app);
  const stub = await StubProvider.start();
  const overseas = await stub.addTo(app, "Overseas", "us");
  const [{ id, policy }] = await app.call<[{ id: string; policy: object }]>("workspace_list");
  const allowed_providers = [{ provider_id: overseas, region: "us" }];
  await app.call("workspace_update", { id, policy: { ...policy, allowed_providers } });
  await app.call("provider_delete", { id: overseas });
  await app.reload();

  await fromWorkspaceMenu(app, "Workspace settings");
  await app.waitForText("A provider on this list has been removed from the vault.");
  await app.evaluate(() =>
    [...document.querySelectorAll("label")].at(-1)?.scrollIntoView({ block: "center" }),
  );
  await photograph(app, "workspace/removed-provider");
  await app.click("Removed provider, US");
  await app.waitForText("None ticked: any provider you have set up may be used.");
  await app.click("Save");
  await expect
    .poll(async () => (await app.call<[{ policy: { allowed_providers: [] } }]>("workspace_list"))[0].policy)
    .toMatchObject({ allowed_providers: [] });
});

test("the program opens where the user was, and the composer says where a question is asked", async ({
  app,
}) => {
  await createWorkingVault(app);
  await app.call("workspace_create", { name: "Harrow & Finch LLP", colour: "#2F6FDE" });
  await app.reload();
  await expect.poll(() => app.text(".composer-workspace")).toBe("Personal");
  await fromWorkspaceMenu(app, "Harrow & Finch LLP");
  await expect.poll(() => app.text(".composer-workspace")).toBe("Harrow & Finch LLP");
  await app.type("Message", "When does the lease of Harrow & Finch end?");
  await photograph(app, "workspace/composer");

  await app.restart();
  await unlock(app);
  await expect.poll(() => app.text(".composer-workspace")).toBe("Harrow & Finch LLP");
  expect(await app.text(".side-workspace")).toContain("Harrow & Finch LLP");

  // A refusal stays only as long as what it refused.
  await fromWorkspaceMenu(app, "Workspace settings");
  await app.type("Name", "Personal");
  await app.click("Save");
  await app.waitForText("There is already a workspace with that name.");
  await app.type("Name", "Harrow & Finch");
  await app.waitForNoText("There is already a workspace with that name.");
  await fromWorkspaceMenu(app, "Personal");
  await app.click("Lock vault");
  await unlock(app);
  await expect.poll(() => app.text(".composer-workspace")).toBe("Personal");
});
