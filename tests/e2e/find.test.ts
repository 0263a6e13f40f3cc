import { rmSync, writeFileSync } from "node:fs";
import { type App, expect, test } from "./harness";
import { fakeOpener, filler, writeDocument, writeText } from "./harness/files";
import { photograph } from "./harness/looks";
import { createWorkingVault, unlock } from "./harness/vault";

const BREAK_CLAUSE = "The tenant may end the lease of the café early by giving six months of written notice.";

/** Asks for a password that nobody knows. */
const PROTECTED_PDF = `%PDF-1.4
1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj
2 0 obj <</Type /Pages /Kids [] /Count 0>> endobj
3 0 obj <</Filter /Standard /V 1 /R 2 /P -4 /O <${"1".repeat(64)}> /U <${"2".repeat(64)}>>> endobj
trailer <</Root 1 0 R /Encrypt 3 0 R /ID [<00> <00>]>>`;

/** Comes back once the folder is read, when the results no longer move. */
async function openFind(app: App, workspace_id: string, count: string) {
  await app.reload();
  await app.click("Find a document");
  await app.call("folder_set", { workspace_id, path: app.path("Client"), keep_copies: false });
  await app.call("folder_check", { workspace_id });
  await app.waitForText(`${count} in Personal.`);
  await expect.poll(() => app.texts(".folder-status")).toEqual([]);
}

/** Runs in the page. */
function hitIsInView(): boolean {
  const [hit, area] = [".hit", ".pdf-pages"].map((css) =>
    document.querySelector(css)?.getBoundingClientRect(),
  );
  return !!hit && !!area && hit.top > area.top && hit.top < area.top + area.height / 2;
}

test("a passage is found, and shown marked on its page", async ({ app }) => {
  const workspace_id = await createWorkingVault(app);
  await writeDocument(app, "Client/Premises/Agreement.pdf", [...filler(60), BREAK_CLAUSE, ...filler(60)]);
  writeText(app, "Client/reminder.txt", "The notice for the lease must reach ann@example.com in writing.");
  await openFind(app, workspace_id, "2 documents");
  await photograph(app, "find/recent");

  await app.type("Describe the document", '"xylophone" OR (NEAR* [');
  await app.waitForNoText("Recent");
  expect(await app.texts("[role=alert]")).toEqual([]);
  await app.type("Describe the document", "tenant leases notice");
  await expect.poll(() => app.texts("mark")).toContain("tenant");
  await photograph(app, "find/results");
  expect(await app.evaluate(() => "pdfjsLib" in window)).toBe(false);

  const page = (await app.text(".find-place")).match(/\d+/)?.[0];
  await app.click("Show on page");
  await app.waitForText(`Passage marked on page ${page}`);
  await expect.poll(() => app.text(".hit")).toContain(BREAK_CLAUSE);
  await expect.poll(() => app.evaluate(hitIsInView)).toBe(true);
  expect(await app.texts('[data-page="1"] canvas')).toEqual([]);
  // Without its worker, the library would quietly do that work on the page's own thread.
  expect(await app.evaluate(() => "pdfjsWorker" in window)).toBe(false);
  await photograph(app, "find/viewer");

  await app.click("Zoom out");
  await app.waitForText(`Page ${page} of`);
  await app.click("Next page");
  await app.waitForText(`Page ${Number(page) + 1} of`);
  await app.press("Escape");
  await app.waitForText("Show on page");
  // The results are ranked by words and meaning together: the agreement's is asked about wherever it stands.
  const results = await app.texts(".find-result .row-text b");
  await app.click({ label: "Ask in chat", nth: results.indexOf("Agreement.pdf") });
  await expect.poll(() => app.texts("textarea")).toEqual(["tenant leases notice"]);
  await app.waitForText("Agreement.pdf");
});

test("a PDF that cannot be shown says why", async ({ app }) => {
  const workspace_id = await createWorkingVault(app);
  const path = await writeDocument(app, "Client/Agreement.pdf", [BREAK_CLAUSE]);
  await openFind(app, workspace_id, "1 document");

  for (const [spoil, message] of [
    [() => writeFileSync(path, PROTECTED_PDF), "protected by a password"],
    [() => writeFileSync(path, "%PDF-1.4 and no more"), "may be damaged"],
    [() => rmSync(path), "folder"],
  ] as const) {
    spoil();
    await app.click("View here");
    await expect.poll(() => app.text(".pdf-viewer [role=alert]")).toContain(message);
    await app.click("Back to the results");
  }
});

test("a document opens in its own app from the results and from the viewer", async ({ app }) => {
  const opener = fakeOpener(app);
  const workspace_id = await createWorkingVault(app);
  const agreement = await writeDocument(app, "Client/Agreement.pdf", [BREAK_CLAUSE]);
  const reminder = writeText(app, "Client/reminder.txt", "The notice must be given in writing.");
  await app.restart(opener.env);
  await unlock(app);
  await openFind(app, workspace_id, "2 documents");

  await app.click("Open reminder.txt");
  await expect.poll(opener.opened).toEqual([reminder]);
  await app.click("View Agreement.pdf");
  await app.click("Open Agreement.pdf in its own app");
  await expect.poll(opener.opened).toEqual([reminder, agreement]);
});
