import { execFileSync } from "node:child_process";
import { expect, test } from "./harness";
import type { App } from "./harness/app";
import { filler, writeDocument } from "./harness/files";
import { photograph } from "./harness/looks";
import { StubProvider } from "./harness/provider";
import { highlight, suggest } from "./harness/redline";
import { createVault } from "./harness/vault";

const CLAUSES = [
  "Payment is due within thirty days of the invoice.",
  "Notices go to ann@example.com by ordinary post.",
  ...filler(3),
];

async function openClauses(app: App, name: string, clauses = CLAUSES, prepare = (_path: string) => {}) {
  const workspace_id = await createVault(app);
  const provider = await StubProvider.start();
  await provider.addTo(app);
  const path = await writeDocument(app, name, clauses);
  prepare(path);
  await app.reload();
  await app.click("Edit a document");
  await app.answerDialog(path);
  await app.click("Open a Word or PDF file…");
  await app.waitForText("Requests go to Chambers with names replaced, and are logged.");

  /** The text of a saved file, as the application reads it. */
  async function textOf(saved: string): Promise<string> {
    const { id } = await app.call<{ id: string }>("document_add", { workspace_id, path: app.path(saved) });
    const found = await app.call<object[]>("document_find", { workspace_id, query: "invoice" });
    return found.map((each) => JSON.stringify(each)).find((each) => each.includes(id)) ?? "";
  }
  return { provider, textOf };
}

test("a Word document is revised passage by passage and saved with tracked changes", async ({ app }) => {
  const { provider, textOf } = await openClauses(app, "Terms.docx");
  await highlight(app, "thirty", "ordinary");
  await app.waitForText("Highlight text within one paragraph");

  provider.answers(["sixty days"]);
  await highlight(app, "thirty days");
  await suggest(app, "make it sixty");
  // The screen shows the words that the saved copy will track, not the whole passage struck.
  await expect.poll(() => app.texts(".rlold")).toEqual(["thirty"]);
  expect(await app.texts(".rlnew ins")).toEqual(["sixty"]);
  await app.click("Keep");
  await highlight(app, "within", "thirty");
  await app.waitForText("That overlaps a change already made.");

  provider.answers(["CANNOT: It needs the whole contract."]);
  await highlight(app, "good faith");
  await suggest(app, "renumber everything");
  await app.waitForText("Not changed: It needs the whole contract.");

  provider.answers(["[EMAIL_1] and [PERSON_9] by courier"]);
  await highlight(app, "ann@example.com by ordinary post");
  await suggest(app, "by courier");
  await expect.poll(async () => (await app.texts(".rlnew ins")).join(" ")).toContain("courier");
  expect(await app.text("[data-paragraph='1']")).toMatch(/^Notices go to ann@example\.com /);
  expect(await app.texts(".rlold")).not.toContain("ann@example.com");
  await app.waitForText("[PERSON_9] has no name");
  await app.waitForText("1 kept, 1 to decide.");
  await photograph(app, "redline/word");
  expect(provider.bodies.join()).not.toContain("example.com");

  await app.click("Other document");
  await app.waitForText("Leave without saving?");
  await app.click("Cancel");
  await app.answerDialog(app.path("Revised.docx"));
  await app.click("Save as Word…");
  await app.waitForText("Saved to Revised.docx, with 1 tracked change. The original is unchanged.");
  const text = await textOf("Revised.docx");
  expect(text).toContain("within sixty days of");
  expect(text).toContain("by ordinary post");

  await app.click("Other document");
  await app.waitForText("Terms.docx");
  await photograph(app, "redline/start");
});

test("a PDF is revised on its pages and saved in its own layout, or as Word", async ({ app }) => {
  const { provider, textOf } = await openClauses(app, "Terms.pdf");
  provider.answers(["ten days"]);
  // The blanks around the words are selected too, and must survive the change.
  await highlight(app, " thirty days ");
  await app.screenshot("redline/asking");
  expect(await app.evaluate(() => document.body.scrollHeight - innerHeight), "the window scrolls").toBe(0);
  await suggest(app, "make it ten");
  await app.click("Keep");

  provider.answers(["[EMAIL_1] by courier"]);
  await highlight(app, "example.com by ordinary post");
  await suggest(app, "by courier");
  await app.waitForText("1 kept, 1 to decide.");
  await app.pointOf("Keep");
  await app.hover("Kept: ten days");
  await photograph(app, "redline/pdf");
  expect(provider.bodies.join()).not.toMatch(/example\.com|ann@/);

  await app.answerDialog(app.path("Revised.pdf"));
  await app.click("Save as PDF…");
  await app.waitForText("Saved to Revised.pdf with 1 change in the original layout.");
  await app.answerDialog(app.path("Revised.docx"));
  await app.click("Save as Word…");
  await app.waitForText("Saved to Revised.docx, rebuilt as Word with 1 change as tracked changes.");
  for (const saved of ["Revised.pdf", "Revised.docx"])
    expect(await textOf(saved)).toContain("within ten days of");

  await app.click("Keep");
  await app.click("Other document");
  await app.waitForText("Save as Word or PDF first to keep them.");
});

test("a PDF whose pages are shown turned is revised all the same", async ({ app }) => {
  // Its few lines lie where a page as wide as this one is shown would have its header.
  const turn = (path: string) => execFileSync("qpdf", ["--rotate=+90", path, "--replace-input"]);
  const { provider, textOf } = await openClauses(app, "Turned.pdf", CLAUSES.slice(0, 2), turn);
  provider.answers(["ten days"]);
  await highlight(app, "thirty days");
  await suggest(app, "make it ten");
  await app.click("Keep");
  await photograph(app, "redline/turned");
  await app.answerDialog(app.path("Revised.pdf"));
  await app.click("Save as PDF…");
  await app.waitForText("Saved to Revised.pdf");
  expect(await textOf("Revised.pdf")).toContain("within ten days of");
});

test("a PDF change that its own pages cannot take says why, and is saved rebuilt when asked", async ({
  app,
}) => {
  const { provider, textOf } = await openClauses(app, "Terms.pdf");
  // Greek, which neither the document's subset of its font nor the standard fonts can draw.
  provider.answers(["τριάντα days"]);
  await highlight(app, " thirty days ");
  await suggest(app, "make it thirty in Greek");
  await app.click("Keep");

  const dialogs = (await app.dialogs()).length;
  await app.click("Save as PDF…");
  await app.waitForText(
    "The new wording needs letters that this PDF's font does not have: τ, ρ, ι, ά, ν, α.",
  );
  expect(await app.dialogs(), "nothing is saved before the user chooses").toHaveLength(dialogs);
  await photograph(app, "redline/pdf-rebuild");

  await app.answerDialog(app.path("Rebuilt.pdf"));
  await app.click("Save rebuilt PDF…");
  await app.waitForText(
    "Saved to Rebuilt.pdf, rebuilt with 1 change in it: it did not fit the original layout.",
  );
  expect(await textOf("Rebuilt.pdf")).toContain("τριάντα days");
});
